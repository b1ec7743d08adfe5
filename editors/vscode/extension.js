// Starts `zoolint --lsp` for animal files: the executable named by the setting zoolint.path, or else the
// one packed with the extension (server/zoolint, server/zoolint.exe on Windows), or else, in the universal
// package, which packs none, the one on the PATH.
"use strict";

const fs = require("fs");
const path = require("path");
const vscode = require("vscode");
const { LanguageClient, TransportKind } = require("vscode-languageclient/node");

let client;

// zoocheck's forum report of the current file, from the server's command zoolint.showReport, opens in a
// read-only editor. The report's editors are documents of this scheme, so VS Code shows them read-only. A report's URI
// holds the animal file's URI and whether it is compact; its text is kept until the editor closes.
const kReportScheme = "zoolint-report";
const reports = new Map();
const reportChanged = new vscode.EventEmitter();

function reportUri(fileUri, compact) {
  const name = path.posix.basename(fileUri.path) + (compact ? " (compact report)" : " (report)");
  return vscode.Uri.from({
    scheme: kReportScheme, path: "/" + name,
    query: new URLSearchParams({ file: fileUri.toString(), compact: compact ? "1" : "0" }).toString(),
  });
}

// Asks the server for zoocheck's report of the file (its info text beside it, as zoolint finds it):
// the report's bytes, each decoded as Windows-1252.
async function fetchReport(fileUri, compact) {
  if (!client) throw new Error("zoolint is not running");
  const answer = await client.sendRequest("workspace/executeCommand", {
    command: "zoolint.showReport",
    arguments: compact ? [fileUri.toString(), { compact: true }] : [fileUri.toString()],
  });
  if (!answer || typeof answer.report !== "string") throw new Error("zoolint gave no report");
  return answer.report;
}

async function showReport(compact) {
  const editor = vscode.window.activeTextEditor;
  const document = editor && editor.document;
  if (!document || document.uri.scheme === kReportScheme) {
    vscode.window.showInformationMessage("Open an animal file (.ai or .uca) to see its report.");
    return;
  }
  // The report is of the file as saved, as the command line would read it.
  if (document.isDirty && !(await document.save())) return;
  let text;
  try {
    text = await fetchReport(document.uri, compact);
  } catch (error) {
    vscode.window.showErrorMessage(`The report could not be made: ${error.message}`);
    return;
  }
  const uri = reportUri(document.uri, compact);
  reports.set(uri.toString(), text);
  reportChanged.fire(uri);
  const shown = await vscode.workspace.openTextDocument(uri);
  await vscode.window.showTextDocument(shown, { preview: false, viewColumn: vscode.ViewColumn.Beside });
}

// Copies the report shown (or, from an animal file, that file's report) as the forum takes it.
async function copyReport() {
  const editor = vscode.window.activeTextEditor;
  let text;
  if (editor && editor.document.uri.scheme === kReportScheme) {
    text = editor.document.getText();
  } else if (editor) {
    try {
      text = await fetchReport(editor.document.uri, false);
    } catch (error) {
      vscode.window.showErrorMessage(`The report could not be made: ${error.message}`);
      return;
    }
  } else {
    return;
  }
  await vscode.env.clipboard.writeText(text);
  vscode.window.setStatusBarMessage("The report was copied: paste it into your forum post.", 5000);
}

function serverCommand(context) {
  const configured = vscode.workspace.getConfiguration("zoolint").get("path");
  if (configured) return configured;
  const name = process.platform === "win32" ? "zoolint.exe" : "zoolint";
  const bundled = context.asAbsolutePath(path.join("server", name));
  if (!fs.existsSync(bundled)) return name;  // the one on the PATH
  // An unpacked archive may have lost the executable bit.
  if (process.platform !== "win32") {
    try {
      fs.accessSync(bundled, fs.constants.X_OK);
    } catch {
      fs.chmodSync(bundled, 0o755);
    }
  }
  return bundled;
}

async function start(context) {
  const command = serverCommand(context);
  // The arguments are given as a list, never through a shell, so a path with blanks or quotes is safe.
  const serverOptions = { command, args: ["--lsp"], transport: TransportKind.stdio };
  const clientOptions = {
    documentSelector: [{ language: "zooanimal" }],
    synchronize: { fileEvents: vscode.workspace.createFileSystemWatcher("**/*.{txt,TXT}") },
  };
  client = new LanguageClient("zoolint", "zoolint", serverOptions, clientOptions);
  try {
    await client.start();
  } catch (error) {
    vscode.window.showErrorMessage(
      `zoolint could not be started (${command}): ${error.message}. Put zoolint on the PATH, or set "zoolint.path" to the zoolint executable.`);
  }
}

async function activate(context) {
  context.subscriptions.push(
    vscode.workspace.registerTextDocumentContentProvider(kReportScheme, {
      onDidChange: reportChanged.event,
      provideTextDocumentContent: (uri) => reports.get(uri.toString()) || "",
    }),
    vscode.workspace.onDidCloseTextDocument((document) => {
      if (document.uri.scheme === kReportScheme) reports.delete(document.uri.toString());
    }),
    vscode.commands.registerCommand("zoolint.openReport", () => showReport(false)),
    vscode.commands.registerCommand("zoolint.openCompactReport", () => showReport(true)),
    vscode.commands.registerCommand("zoolint.copyReport", copyReport),
  );
  await start(context);
  context.subscriptions.push(vscode.workspace.onDidChangeConfiguration(async (event) => {
    if (!event.affectsConfiguration("zoolint.path")) return;
    if (client) await client.stop();
    await start(context);
  }));
}

async function deactivate() {
  if (client) await client.stop();
}

module.exports = { activate, deactivate };
