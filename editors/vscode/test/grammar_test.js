// Tokenizes test/sample.ai with the extension's TextMate grammar, through the same libraries VS Code
// uses (vscode-textmate and the Oniguruma regular expressions of vscode-oniguruma), and checks the
// scope of each token against the table below.
"use strict";

const assert = require("assert");
const fs = require("fs");
const path = require("path");
const oniguruma = require("vscode-oniguruma");
const textmate = require("vscode-textmate");

const root = path.join(__dirname, "..");

// Line (from 0), token text and the innermost scope it must have; every token of a listed line must be
// listed, in order (blanks between tokens are left out).
const EXPECTED = [
  [0, ";", "punctuation.definition.comment.zooanimal"],
  [0, " A sample for the grammar test.", "comment.line.semicolon.zooanimal"],
  [1, "Type", "variable.other.key.zooanimal"],
  [1, "=", "keyword.operator.assignment.zooanimal"],
  [1, "tiger", "string.unquoted.value.zooanimal"],
  [1, ";", "punctuation.definition.comment.zooanimal"],
  [1, " a trailing comment", "comment.line.semicolon.zooanimal"],
  [2, "cFamily", "variable.other.key.zooanimal"],
  [2, "=", "keyword.operator.assignment.zooanimal"],
  [2, "5206", "constant.numeric.zooanimal"],
  [3, "[", "punctuation.definition.section.begin.zooanimal"],
  [3, "cSuitableObjects", "entity.name.section.zooanimal"],
  [3, "]", "punctuation.definition.section.end.zooanimal"],
  [4, "v", "variable.other.key.zooanimal"],
  [4, "=", "keyword.operator.assignment.zooanimal"],
  [4, "-20", "constant.numeric.zooanimal"],
  [5, "[", "punctuation.definition.section.begin.zooanimal"],
  [5, "m/Characteristics/Integers", "entity.name.section.zooanimal"],
  [5, "]", "punctuation.definition.section.end.zooanimal"],
  [6, "cPrefIcon", "variable.other.key.zooanimal"],
  [6, "=", "keyword.operator.assignment.zooanimal"],
  [6, "objects/rckcave1/SE/SE", "string.unquoted.value.zooanimal"],
  [7, "cEmpty", "variable.other.key.zooanimal"],
  [7, "=", "keyword.operator.assignment.zooanimal"],
  [8, "[", "punctuation.definition.section.begin.zooanimal"],
  [8, "BehaviorSet\\bWalk", "entity.name.section.zooanimal"],
  [8, "]", "punctuation.definition.section.end.zooanimal"],
  [9, "f", "keyword.other.behaviour.zooanimal"],
  [9, "=", "keyword.operator.assignment.zooanimal"],
  [9, "fWalk", "entity.name.function.zooanimal"],
  [9, "(", "punctuation.section.arguments.begin.zooanimal"],
  [9, "walk", "variable.parameter.zooanimal"],
  [9, ",", "punctuation.separator.arguments.zooanimal"],
  [9, "1", "constant.numeric.zooanimal"],
  [9, ")", "punctuation.section.arguments.end.zooanimal"],
  [9, ";", "punctuation.definition.comment.zooanimal"],
  [9, " walks", "comment.line.semicolon.zooanimal"],
  [10, "f", "keyword.other.behaviour.zooanimal"],
  [10, "=", "keyword.operator.assignment.zooanimal"],
  [10, "fDustBall", "entity.name.function.zooanimal"],
  [10, "(", "punctuation.section.arguments.begin.zooanimal"],
  [10, ")", "punctuation.section.arguments.end.zooanimal"],
];

async function main() {
  const wasm = fs.readFileSync(require.resolve("vscode-oniguruma/release/onig.wasm"));
  await oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));
  const registry = new textmate.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
      createOnigString: (text) => new oniguruma.OnigString(text),
    }),
    loadGrammar: async (scopeName) => {
      if (scopeName !== "source.zooanimal") return null;
      const file = path.join(root, "syntaxes", "zooanimal.tmLanguage.json");
      return textmate.parseRawGrammar(fs.readFileSync(file, "utf8"), file);
    },
  });
  const grammar = await registry.loadGrammar("source.zooanimal");
  const lines = fs.readFileSync(path.join(__dirname, "sample.ai"), "utf8").split("\n");

  const seen = new Map();
  let state = textmate.INITIAL;
  lines.forEach((line, number) => {
    const result = grammar.tokenizeLine(line, state);
    state = result.ruleStack;
    const tokens = [];
    for (const token of result.tokens) {
      const text = line.substring(token.startIndex, token.endIndex);
      if (text.trim() === "" ) continue;
      // A blank-led token keeps its blanks only inside a comment.
      const scope = token.scopes[token.scopes.length - 1];
      tokens.push([number, scope.startsWith("comment") ? text : text.trim(), scope]);
      assert.strictEqual(token.scopes[0], "source.zooanimal");
    }
    seen.set(number, tokens);
  });

  const wanted = new Map();
  for (const row of EXPECTED) {
    if (!wanted.has(row[0])) wanted.set(row[0], []);
    wanted.get(row[0]).push(row);
  }
  let failures = 0;
  for (const [number, rows] of wanted) {
    try {
      assert.deepStrictEqual(seen.get(number), rows);
    } catch (error) {
      failures++;
      console.error(`line ${number}: ${JSON.stringify(lines[number])}\n  got  ${JSON.stringify(seen.get(number))}\n  want ${JSON.stringify(rows)}`);
    }
  }
  assert.strictEqual(wanted.size, lines.filter((line) => line !== "").length, "every line of the sample is listed");
  if (failures > 0) {
    console.error(`grammar_test: ${failures} lines differ`);
    process.exit(1);
  }
  console.log(`grammar_test: ${EXPECTED.length} tokens on ${wanted.size} lines have their scopes`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
