// Starts `zoolint --lsp` for animal files: the executable named by the setting zoolint.path, or else the
// one packed with the extension (server/zoolint, server/zoolint.exe on Windows), or else, in the universal
// package, which packs none, the one on the PATH.
"use strict";

const fs = require("fs");
const path = require("path");
const vscode = require("vscode");
const { LanguageClient, TransportKind } = require("vscode-languageclient/node");

let client;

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
