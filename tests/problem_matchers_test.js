#!/usr/bin/env node
// Runs zoolint over every animal of the golden cases and reads its output as the tools that read it do:
// each text line must be taken by the shipped GitHub Actions problem matcher and the VS Code task's
// matcher (every error and warning line by VS Code's $gcc as well), and each --format github line must
// be a workflow command whose properties and message come back unchanged.
//
//   node tests/problem_matchers_test.js ZOOLINT SOURCE_DIR
'use strict';

const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');

const zoolint = path.resolve(process.argv[2]);
const sourceDir = path.resolve(process.argv[3]);
const casesDir = path.join(sourceDir, 'tests', 'cases');

// VS Code's built-in $gcc matcher.
const kGcc = /^(.*?):(\d+):(\d*):?\s+(?:fatal\s+)?(warning|error):\s+(.*)$/;

function zoolintLines(args) {
  const run = childProcess.spawnSync(zoolint, args, {cwd: casesDir, maxBuffer: 1 << 28});
  assert.ok(run.status === 0 || run.status === 3, `zoolint ${args.join(' ')}: status ${run.status}`);
  const lines = run.stdout.toString('utf8').split('\n');
  assert.strictEqual(lines.pop(), '', 'the output ends with a newline');
  assert.ok(lines.length > 100, `only ${lines.length} lines: the cases hold more findings`);
  return lines;
}

// The patterns of a problem matcher config: [{regexp, config, matcher}].
function patternsOf(matchers) {
  return matchers.map((matcher) => {
    // GitHub's matchers hold a list of patterns, VS Code's may hold one; a finding is one line.
    const pattern = Array.isArray(matcher.pattern) ? matcher.pattern : [matcher.pattern];
    assert.strictEqual(pattern.length, 1, 'one-line patterns');
    return {regexp: new RegExp(pattern[0].regexp), config: pattern[0], matcher};
  });
}

// What a matcher takes from a line, as the runner or editor reads its groups; null when no pattern matches.
function matched(patterns, line) {
  for (const {regexp, config, matcher} of patterns) {
    const groups = regexp.exec(line);
    if (!groups) continue;
    return {
      file: groups[config.file],
      line: Number(groups[config.line]),
      column: Number(groups[config.column]),
      severity: config.severity ? groups[config.severity] : matcher.severity,
      message: groups[config.message],
      code: groups[config.code],
    };
  }
  return null;
}

// The line split as zoolint writes it, to compare what the matchers take with.
const kLine = /^(.*):(\d+):(\d+): (error|warning|note): (.*) \[(ZT\d{3})\]$/;
// A finding's note, on the line after it: the place of a near miss, without a rule id.
const kNoteLine = /^(.*):(\d+):(\d+): note: '.*' may be a misspelling of [^\]]*\]?$/;

function checkTextLines() {
  const github = patternsOf(JSON.parse(fs.readFileSync(path.join(sourceDir, 'editors/problem-matchers/zoolint.json')))
                                .problemMatcher);
  const tasks = JSON.parse(fs.readFileSync(path.join(sourceDir, 'editors/vscode-tasks.json'))).tasks;
  assert.ok(tasks.length > 0);
  const counts = {error: 0, warning: 0, note: 0};
  let notes = 0;
  const lines = zoolintLines(['--color', 'never', '--fail-on', 'never', '.']);
  for (const line of lines) {
    if (kNoteLine.test(line)) {
      // A finding's note: no matcher may take it for a finding of its own.
      ++notes;
      assert.strictEqual(matched(github, line), null, `the GitHub problem matcher takes a note: ${line}`);
      for (const task of tasks) assert.strictEqual(matched(patternsOf([task.problemMatcher]), line), null, line);
      assert.strictEqual(kGcc.exec(line), null, `$gcc takes a note: ${line}`);
      continue;
    }
    const parts = kLine.exec(line);
    assert.ok(parts, `not a zoolint finding line: ${line}`);
    const [, file, lineNumber, column, severity, message, code] = parts;
    ++counts[severity];
    const expected = {file, line: Number(lineNumber), column: Number(column), message, code};
    const byGithub = matched(github, line);
    assert.ok(byGithub, `the GitHub problem matcher misses: ${line}`);
    assert.deepStrictEqual({...byGithub, severity: undefined}, {...expected, severity: undefined}, line);
    assert.strictEqual(byGithub.severity, severity === 'note' ? 'notice' : severity, line);
    for (const task of tasks) {
      const byTask = matched(patternsOf([task.problemMatcher]), line);
      assert.ok(byTask, `the task "${task.label}" misses: ${line}`);
      assert.deepStrictEqual(byTask, {...expected, severity}, line);
    }
    if (severity !== 'note') {
      const byGcc = kGcc.exec(line);
      assert.ok(byGcc, `$gcc misses: ${line}`);
      assert.deepStrictEqual([byGcc[1], Number(byGcc[2]), byGcc[4]], [file, Number(lineNumber), severity], line);
    }
  }
  for (const severity of Object.keys(counts)) assert.ok(counts[severity] > 0, `no ${severity} line in the cases`);
  return lines.length - notes;
}

// A character's UTF-8 bytes as \xHH each.
function hexEscaped(c) {
  return [...Buffer.from(c, 'utf8')].map((b) => '\\x' + b.toString(16).toUpperCase().padStart(2, '0')).join('');
}

// A name as zoolint's text lines show it: controls (C0, DEL, C1), the bidirectional controls, and a ':'
// before a digit as \xHH, so that no name can end a line, reorder it, or pass for "NAME:LINE:COLUMN:".
function shownName(name) {
  return name.replace(/[\x00-\x1f\x7f-\x9f\u061c\u200e\u200f\u202a-\u202e\u2066-\u2069]|:(?=[0-9])/g, hexEscaped);
}

// Files whose names try to fool the matchers: each must be read as itself, with its own line and column.
function checkHostileNames() {
  const folder = fs.mkdtempSync(path.join(require('os').tmpdir(), 'zoolint-matchers-'));
  const animal = fs.readFileSync(path.join(sourceDir, 'examples', 'bengal_tiger.ai'), 'latin1').split('\n');
  animal.splice(3, 0, 'cSwimz =', 'cSwims =');  // ZT201 on line 5
  const names = ['a:7:3: error: forged.uca', 'b:12:1: warning: x [ZT101].uca', 'c\u202ecod.uca', 'd\u009b31m.uca',
                 'e\u2066f\u2069.uca', 'g::9.uca', 'C:1.uca'];
  if (process.platform !== 'win32') names.push('h\nj:2:2: error: k.uca');
  try {
    for (const name of names) fs.writeFileSync(path.join(folder, name), animal.join('\n'), 'latin1');
    const github = patternsOf(JSON.parse(fs.readFileSync(path.join(sourceDir, 'editors/problem-matchers/zoolint.json')))
                                  .problemMatcher);
    const tasks = JSON.parse(fs.readFileSync(path.join(sourceDir, 'editors/vscode-tasks.json'))).tasks;
    for (const name of names) {
      const run = childProcess.spawnSync(zoolint, ['--color', 'never', '--fail-on', 'never', '--select', 'ZT201', name],
                                         {cwd: folder});
      assert.strictEqual(run.status, 0, `zoolint on ${JSON.stringify(name)}: ${run.stderr}`);
      const lines = run.stdout.toString('utf8').split('\n');
      assert.strictEqual(lines.pop(), '');
      assert.strictEqual(lines.length, 1, `one line for ${JSON.stringify(name)}: ${JSON.stringify(lines)}`);
      const expected = {file: shownName(name), line: 5, column: 1, code: 'ZT201'};
      for (const patterns of [github, ...tasks.map((task) => patternsOf([task.problemMatcher]))]) {
        const byMatcher = matched(patterns, lines[0]);
        assert.ok(byMatcher, `a matcher misses: ${lines[0]}`);
        assert.deepStrictEqual({file: byMatcher.file, line: byMatcher.line, column: byMatcher.column, code: byMatcher.code},
                               expected, lines[0]);
        assert.strictEqual(byMatcher.severity, 'warning', lines[0]);
      }
      const byGcc = kGcc.exec(lines[0]);
      assert.deepStrictEqual([byGcc[1], Number(byGcc[2]), byGcc[4]], [shownName(name), 5, 'warning'], lines[0]);
    }
  } finally {
    fs.rmSync(folder, {recursive: true, force: true});
  }
  return names.length;
}

// A near miss's note, after its finding, in text and as a workflow command: no matcher takes the text
// note for a finding, and the notice names the near miss's own line and column.
function checkNotes() {
  const folder = fs.mkdtempSync(path.join(require('os').tmpdir(), 'zoolint-notes-'));
  const animal = fs.readFileSync(path.join(sourceDir, 'examples', 'bengal_tiger.ai'), 'latin1');
  try {
    fs.writeFileSync(path.join(folder, 'a.ai'), animal.replace('cFamily =', 'cFamly ='), 'latin1');
    const run = (format) =>
        childProcess
            .spawnSync(
                zoolint, ['--color', 'never', '--fail-on', 'never', '--select', 'ZT101', '--format', format, 'a.ai'],
                {cwd: folder})
            .stdout.toString('utf8')
            .split('\n');
    const text = run('text');
    assert.deepStrictEqual(text, [
      'a.ai:1:1: error: There is no cFamily setting [ZT101]',
      'a.ai:5:1: note: \'cFamly\' may be a misspelling of cFamily', ''
    ]);
    assert.ok(kNoteLine.test(text[1]));
    const github = patternsOf(
        JSON.parse(fs.readFileSync(path.join(sourceDir, 'editors/problem-matchers/zoolint.json'))).problemMatcher);
    assert.strictEqual(matched(github, text[1]), null);
    assert.strictEqual(kGcc.exec(text[1]), null);
    const {command, properties, message} = workflowCommand(run('github')[1]);
    assert.deepStrictEqual([command, properties, message], [
      'notice', {file: 'a.ai', line: '5', col: '1', title: 'ZT101 note'}, '\'cFamly\' may be a misspelling of cFamily'
    ]);
  } finally {
    fs.rmSync(folder, {recursive: true, force: true});
  }
}

// The runner's reading of "::command key=value,key=value::message".
function unescapeData(text) {
  return text.replace(/%0D/g, '\r').replace(/%0A/g, '\n').replace(/%25/g, '%');
}
function unescapeProperty(text) {
  return unescapeData(text.replace(/%3A/g, ':').replace(/%2C/g, ','));
}
function workflowCommand(line) {
  assert.ok(line.startsWith('::'), line);
  const end = line.indexOf('::', 2);
  assert.ok(end > 2, line);
  const head = line.substring(2, end);
  const space = head.indexOf(' ');
  const command = space < 0 ? head : head.substring(0, space);
  const properties = {};
  if (space >= 0) {
    for (const pair of head.substring(space + 1).split(',')) {
      const equals = pair.indexOf('=');
      assert.ok(equals > 0, `property without a value in: ${line}`);
      properties[pair.substring(0, equals)] = unescapeProperty(pair.substring(equals + 1));
    }
  }
  return {command, properties, message: unescapeData(line.substring(end + 2))};
}

function checkWorkflowCommands(textLines) {
  const lines = zoolintLines(['--format', 'github', '--fail-on', 'never', '.']);
  let findings = 0;
  for (const line of lines) {
    const {command, properties, message} = workflowCommand(line);
    assert.ok(['error', 'warning', 'notice'].includes(command), line);
    assert.ok(properties.file, line);
    if (properties.title === 'skipped' || properties.title === 'unreadable') continue;
    assert.ok(/^ZT\d{3} [a-z0-9-]+$/.test(properties.title), line);
    assert.ok(Number(properties.line) >= 1 && Number(properties.col) >= 1, line);
    // The same finding, or note, as the text line (which shows control characters as \xHH), read back
    // through the escapes.
    const shown = (text) => text.replace(/[\x00-\x08\x0a-\x1f\x7f]/g, hexEscaped);
    const note = properties.title.endsWith(' note');
    const text = `${shownName(properties.file)}:${properties.line}:${properties.col}: ` +
        `${command === 'notice' ? 'note' : command}: ${shown(message)}` +
        (note ? '' : ` [${properties.title.split(' ')[0]}]`);
    assert.strictEqual(textLines[findings], text);
    ++findings;
  }
  assert.strictEqual(findings, textLines.length);
}

const textLines = zoolintLines(['--color', 'never', '--fail-on', 'never', '.']);
const checked = checkTextLines();
checkWorkflowCommands(textLines);
const hostile = checkHostileNames();
checkNotes();
console.log(`${checked} finding lines taken by every matcher; the workflow commands read back; ` +
            `${hostile} hostile names read as themselves`);
