// The page around the checker: takes the files given, pairs each animal with its info text, hands their
// bytes to the WebAssembly module and shows what comes back.
'use strict';

(function () {
  // ---- Bytes and text ----

  // Windows-1252, the encoding of the game's files, for the bytes 0x80 to 0x9F; the five it leaves
  // undefined stay the C1 controls of the same number, so that every byte is one character.
  const kHighCharacters = [
    0x20ac, 0x81, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8d,
    0x017d, 0x8f, 0x90, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a,
    0x0153, 0x9d, 0x017e, 0x0178,
  ];

  // The browsers' windows-1252 decoder gives exactly this (its five undefined bytes are the C1 controls);
  // where a browser has none, the table does it.
  const cp1252 = (() => {
    try {
      return new TextDecoder('windows-1252');
    } catch (error) {
      return null;
    }
  })();

  function decodeBytes(bytes) {
    if (cp1252) return cp1252.decode(bytes);
    const kChunk = 8192;
    const units = new Uint16Array(Math.min(bytes.length, kChunk));
    const parts = [];
    for (let start = 0; start < bytes.length; start += kChunk) {
      const end = Math.min(start + kChunk, bytes.length);
      for (let i = start; i < end; ++i) {
        const b = bytes[i];
        units[i - start] = b >= 0x80 && b < 0xa0 ? kHighCharacters[b - 0x80] : b;
      }
      parts.push(String.fromCharCode.apply(null, units.subarray(0, end - start)));
    }
    return parts.join('');
  }

  const utf8 = new TextEncoder();

  // The ctime form of a modification time (milliseconds since the epoch) in the browser's time zone, as
  // the command line prints it: "Sat Oct 29 14:03:00 2022\n".
  const kDays = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'];
  const kMonths = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
  function ctimeText(milliseconds) {
    let date = new Date(Math.floor(milliseconds / 1000) * 1000);
    if (isNaN(date.getTime())) date = new Date(0);
    const two = (n) => String(n).padStart(2, '0');
    return kDays[date.getDay()] + ' ' + kMonths[date.getMonth()] + String(date.getDate()).padStart(3, ' ') + ' ' +
      two(date.getHours()) + ':' + two(date.getMinutes()) + ':' + two(date.getSeconds()) + ' ' +
      date.getFullYear() + '\n';
  }

  function plural(count, one, many) {
    return count + ' ' + (count === 1 ? one : many);
  }

  // The size in megabytes, rounded up so that a size over a limit never reads as the limit itself.
  function megabytes(size) {
    const digits = size < 10 * 1024 * 1024 ? 1 : 0;
    const scale = Math.pow(10, digits);
    return (Math.ceil(size / (1024 * 1024) * scale) / scale).toFixed(digits) + ' MB';
  }

  // Inflates raw deflate data that must give size bytes, with pako's inflater (bundled into the page).
  // Inflating stops one byte past size, so that a stream that gives more is seen as one without
  // inflating all of it. Data after the end of the stream is left alone, as zlib leaves it; the reader's
  // checksum tells whether what came out is right.
  const kTooMuch = {};
  function inflateRaw(compressed, size) {
    const out = new Uint8Array(size + 1);
    let got = 0;
    const inflater = new pako.Inflate({raw: true, chunkSize: Math.max(1024, Math.min(size + 1, 1 << 20))});
    inflater.onData = (chunk) => {
      const taken = Math.min(chunk.length, out.length - got);
      out.set(chunk.subarray(0, taken), got);
      got += taken;
      if (got > size) throw kTooMuch;
    };
    try {
      inflater.push(compressed, true);
    } catch (error) {
      if (error !== kTooMuch) throw error;
      return out.subarray(0, got);
    }
    // The reasons zoolint gives: data it cannot inflate, or data that stops before the stream's end.
    if (inflater.err) throw new Error('its compressed data is damaged');
    if (!inflater.ended) throw new Error('its compressed data is cut short');
    return out.subarray(0, got);
  }

  // ---- The module ----

  // Byte strings as one list for the module, as the module writes its answers: each a 32-bit length
  // (little-endian) and its bytes.
  function byteStrings(strings) {
    const list = new Uint8Array(strings.reduce((size, bytes) => size + 4 + bytes.length, 0));
    const view = new DataView(list.buffer);
    let at = 0;
    for (const bytes of strings) {
      view.setUint32(at, bytes.length, true);
      list.set(bytes, at + 4);
      at += 4 + bytes.length;
    }
    return list;
  }

  // Reads an answer of the module: 32-bit numbers and byte strings, in the order the binding writes them.
  class Answer {
    constructor(bytes) {
      this.bytes = bytes;
      this.view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
      this.at = 0;
    }
    number() {
      const value = this.view.getUint32(this.at, true);
      this.at += 4;
      return value;
    }
    text() {
      const size = this.number();
      const bytes = this.bytes.subarray(this.at, this.at + size);
      this.at += size;
      return bytes;
    }
  }

  class Checker {
    constructor(module) {
      this.module = module;
      this.maxFileSize = module._zoocheckMaxFileSize();
      this.maxArchiveSize = module._zoocheckMaxArchiveSize();
      this.encodings = new Map();
      this.rules = this.readRules();
    }

    // text in UTF-8. The files of an archive share their archive's path and mostly their date, so each
    // text is encoded once (while the texts kept are few).
    encoded(text) {
      let bytes = this.encodings.get(text);
      if (bytes === undefined) {
        if (this.encodings.size >= 1000) this.encodings.clear();
        bytes = utf8.encode(text);
        this.encodings.set(text, bytes);
      }
      return bytes;
    }

    // Calls the binding's function with each Uint8Array argument copied into the module's memory as a
    // pointer and a size; numbers are passed as they are. Returns the answer.
    call(name, args) {
      const m = this.module;
      const pointers = [];
      const flat = [];
      try {
        for (const arg of args) {
          if (arg instanceof Uint8Array) {
            const pointer = m._malloc(Math.max(arg.length, 1));
            if (!pointer) throw new Error('out of memory');
            pointers.push(pointer);
            m.HEAPU8.set(arg, pointer);
            flat.push(pointer, arg.length);
          } else {
            flat.push(arg);
          }
        }
        return new Answer(this.answerOf(m['_' + name].apply(null, flat)));
      } finally {
        for (const pointer of pointers) m._free(pointer);
      }
    }

    // loaded is what load or loadArchive gives: the file's bytes, its name as the header shows it (bytes),
    // its info text, the place whose zoolint.toml holds for it (see giveFiles) and, for an archive's file,
    // its name there and the other archives that hold it (alsoIn). Without withReport the report is
    // empty; reportOnly: the findings are not read.
    check(loaded, withReport, compact, reportOnly) {
      const also = loaded.alsoIn || {archives: [], more: 0};
      const answer = this.call('zoocheckCheck', [loaded.contents, loaded.name, this.encoded(loaded.modificationTime),
        loaded.info || new Uint8Array(0), loaded.info ? 1 : 0, withReport ? 1 : 0, compact ? 1 : 0,
        this.encoded(loaded.policyPath), loaded.entryName || new Uint8Array(0), byteStrings(also.archives), also.more]);
      const result = {status: answer.number(), animal: answer.number() === 1, report: answer.text(), findings: []};
      if (!withReport) result.report = null;
      if (reportOnly) return result;
      const count = answer.number();
      for (let i = 0; i < count; ++i) {
        const rule = this.rules[answer.number()] || null;
        const line = answer.number();
        const column = answer.number();
        const length = answer.number();
        const text = decodeBytes(answer.text());
        const severity = answer.number();
        const suppressed = answer.number() !== 0;
        // The near misses the finding points at: each a line and column of the file and a note.
        const related = [];
        for (let count = answer.number(); count > 0; --count) {
          related.push({line: answer.number(), column: answer.number(), text: decodeBytes(answer.text())});
        }
        // What a comment in the file or the zoolint.toml silences is left out of the list and the counts.
        if (suppressed) continue;
        result.findings.push({rule, severity, line, column, length, text, related});
      }
      result.configProblem = decodeBytes(answer.text());
      result.reason = decodeBytes(answer.text());
      return result;
    }

    // The paths of every file given and the zoolint.toml files among them, whose policies the checks
    // that follow apply as zoolint does.
    async giveFiles(files) {
      const names = files.map((file) => utf8.encode(file.path + '\0'));
      const all = new Uint8Array(names.reduce((size, name) => size + name.length, 0));
      names.reduce((at, name) => { all.set(name, at); return at + name.length; }, 0);
      this.call('zoocheckGivenFiles', [all]);
      for (const file of files.filter((f) => f.path.split('/').pop() === 'zoolint.toml')) {
        this.call('zoocheckGivenConfig', [utf8.encode(file.path), await file.read()]);
      }
    }

    // The rule catalogue, in id order.
    readRules() {
      const answer = this.call('zoocheckRules', []);
      const rules = [];
      const count = answer.number();
      const ascii = (bytes) => decodeBytes(bytes);
      for (let i = 0; i < count; ++i) {
        rules.push({id: ascii(answer.text()), name: ascii(answer.text()), severity: answer.number(),
          summary: ascii(answer.text()), message: ascii(answer.text()), hasFix: answer.number() === 1});
      }
      return rules;
    }

    // For each of files ({container: the archive that holds it as shown, name: its name there, as bytes}),
    // the other archives among them that hold a file of the same name, as zoolint finds them in one run:
    // {archives: [name as bytes], more: how many besides}.
    filesInSeveralArchives(files) {
      const list = [];
      for (const file of files) list.push(this.encoded(file.container), file.name);
      const answer = this.call('zoocheckFilesInSeveralArchives', [byteStrings(list)]);
      return files.map(() => {
        const archives = [];
        for (let count = answer.number(); count > 0; --count) archives.push(answer.text().slice());
        return {archives, more: answer.number()};
      });
    }

    // Whether a file configures an animal: a .uca always does, an .ai when it has the sections of one.
    declaresAnimal(path, contents) {
      return extensionOf(path) !== '.ai' || this.call('zoocheckDeclaresAnimal', [contents]).number() === 1;
    }

    // Opens an archive: {entries: [{name (bytes), modificationTime}]}, or {error}. It stays open, for
    // readEntries, until closeArchive.
    openArchive(bytes) {
      const m = this.module;
      const at = m._zoocheckArchiveBuffer(bytes.length);
      if (!at && bytes.length) return {error: 'there is not enough memory to open it'};
      m.HEAPU8.set(bytes, at);
      const answer = new Answer(this.answerOf(m._zoocheckOpenArchive()));
      if (answer.number() === 0) return {error: decodeBytes(answer.text())};
      const entries = [];
      const count = answer.number();
      for (let i = 0; i < count; ++i) {
        entries.push({name: answer.text().slice(), modificationTime: decodeBytes(answer.text())});
      }
      return {entries};
    }

    // The bytes of the entries indexes of the open archive, by index: {contents} or {error}, as zoolint
    // reads them, the deflated ones inflated by the page. Two calls of the module read them all: the
    // first gives the stored ones and the compressed bytes of the others, the second checks what the
    // page inflated of those.
    readEntries(indexes) {
      const numbers = (list) => {
        const bytes = new Uint8Array(list.length * 4);
        const view = new DataView(bytes.buffer);
        list.forEach((index, at) => view.setUint32(at * 4, index, true));
        return bytes;
      };
      const read = new Map();
      const deflated = [];
      const inflated = [];
      let answer = this.call('zoocheckReadEntries', [numbers(indexes), new Uint8Array(0), 0]);
      for (const index of indexes) {
        const state = answer.number();
        if (state === 0) {
          read.set(index, {contents: answer.text().slice()});
        } else if (state === 1) {
          const compressed = answer.text();
          const size = answer.number();
          try {
            inflated.push(inflateRaw(compressed, size));
            deflated.push(index);
          } catch (error) {
            read.set(index, {error: error.message});
          }
        } else {
          read.set(index, {error: decodeBytes(answer.text())});
        }
      }
      if (deflated.length === 0) return read;
      answer = this.call('zoocheckReadEntries', [numbers(deflated), byteStrings(inflated), 1]);
      for (const index of deflated) {
        const state = answer.number();
        read.set(index, state === 0 ? {contents: answer.text().slice()} : {error: decodeBytes(answer.text())});
      }
      return read;
    }

    closeArchive() {
      this.module._zoocheckCloseArchive();
    }

    answerOf(at) {
      const size = this.module._zoocheckAnswerSize();
      return this.module.HEAPU8.slice(at, at + size);
    }

    // The animal files and archives among paths (folder-relative, '/'-separated), each with the index of
    // its info text, as zoolint picks them.
    planTree(paths) {
      const encoded = paths.map((path) => (path instanceof Uint8Array ? path : utf8.encode(path)));
      const names = new Uint8Array(encoded.reduce((total, name) => total + name.length + 1, 0));
      let at = 0;
      for (const name of encoded) {
        names.set(name, at);
        at += name.length + 1;
      }
      const answer = this.call('zoocheckPlanTree', [names]);
      const items = [];
      const count = answer.number();
      for (let i = 0; i < count; ++i) {
        const kind = answer.number();
        const path = answer.number();
        const info = answer.number();
        items.push({kind: kind === 3 ? 'archive' : 'animal', path, info: info === 0 ? null : info - 1});
      }
      return items;
    }
  }

  // ---- What was given ----

  function extensionOf(name) {
    const slash = name.lastIndexOf('/');
    const dot = name.lastIndexOf('.');
    return dot > slash ? name.slice(dot).toLowerCase() : '';
  }

  function baseName(name) {
    const last = name.slice(name.lastIndexOf('/') + 1);
    const dot = last.lastIndexOf('.');
    return (dot > 0 ? last.slice(0, dot) : last).toLowerCase();
  }

  const kAnimalExtensions = ['.ai', '.uca'];
  const kArchiveExtensions = ['.ztd', '.zip'];

  // A file given to the page: its path as shown and a way to read its bytes.
  function givenFile(path, file) {
    return {path, size: file.size, lastModified: file.lastModified, read: () => file.arrayBuffer().then((b) => new Uint8Array(b))};
  }

  // The files of one folder that was dropped or chosen, relative to the folder that holds it.
  async function filesOfEntry(entry, into) {
    if (entry.isFile) {
      const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
      into.push(givenFile(entry.fullPath.replace(/^\//, ''), file));
    } else if (entry.isDirectory) {
      const reader = entry.createReader();
      for (;;) {
        const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
        if (batch.length === 0) break;
        for (const child of batch) await filesOfEntry(child, into);
      }
    }
  }

  // What one check is about: loose files, and folders each as its own tree (by top folder name).
  function newIntake() {
    return {loose: [], folders: new Map()};
  }

  // What was given before with what is given now, for checking them together: a loose file or a folder
  // given again under the same name takes the place of the one given before.
  function joinedIntake(before, now) {
    const joined = newIntake();
    const paths = new Set(now.loose.map((file) => file.path));
    joined.loose = before.loose.filter((file) => !paths.has(file.path)).concat(now.loose);
    for (const [top, files] of before.folders) if (!now.folders.has(top)) joined.folders.set(top, files);
    for (const [top, files] of now.folders) joined.folders.set(top, files);
    return joined;
  }

  function addToFolder(intake, file) {
    const top = file.path.slice(0, file.path.indexOf('/'));
    if (!intake.folders.has(top)) intake.folders.set(top, []);
    intake.folders.get(top).push(file);
  }

  // ---- Checking ----

  const kNotAnimal = 'This .ai file has no [cSuitableObjects] or [cCompatibleTerrain] section, which zoolint ' +
    'takes to mean that it configures no animal.';

  function tooBigText(path, size, limit) {
    return path + ' is too big to check: it holds ' + megabytes(size) + ', more than the ' + megabytes(limit) +
      ' that zoocheck reads. Animal files and info texts are a few kilobytes: is this the right file?';
  }

  // Each job is one animal file to check: path, file, info (a given file or null), notices.
  function planJobs(intake, problems, skipped) {
    const jobs = [];
    const archives = [];
    // Loose files: each .ai or .uca is an animal; a .txt is the info text of the animal with the same
    // base name, or of the only animal given.
    const animals = intake.loose.filter((f) => kAnimalExtensions.includes(extensionOf(f.path)));
    const texts = intake.loose.filter((f) => extensionOf(f.path) === '.txt');
    const used = new Set();
    for (const animal of animals) {
      let info = texts.find((t) => baseName(t.path) === baseName(animal.path)) || null;
      if (!info && animals.length === 1 && texts.length === 1) info = texts[0];
      if (info) used.add(info);
      jobs.push({path: animal.path, file: animal, info, named: true, notices: []});
    }
    for (const text of texts) {
      if (used.has(text)) continue;
      skipped.push(text.path + ' was not used: it is read as the info text of the animal file with the same ' +
        'name (' + baseName(text.path) + '.ai or ' + baseName(text.path) + '.uca), or of the only animal file given.');
    }
    for (const file of intake.loose) {
      const extension = extensionOf(file.path);
      if (kArchiveExtensions.includes(extension)) {
        archives.push(file);
      } else if (!kAnimalExtensions.includes(extension) && extension !== '.txt' && file.path !== 'zoolint.toml') {
        problems.push(file.path + ' is not an animal file. zoocheck checks .ai and .uca files, their .txt ' +
          'info texts, mod folders and .ztd and .zip archives.');
      }
    }
    // Folders: the files that zoolint would check there, in its order.
    for (const files of intake.folders.values()) {
      const top = files[0].path.slice(0, files[0].path.indexOf('/') + 1);
      const relative = files.map((f) => f.path.slice(top.length));
      for (const item of checker.planTree(relative)) {
        const file = files[item.path];
        if (item.kind === 'archive') {
          archives.push(file);
        } else {
          jobs.push({path: file.path, file, info: item.info === null ? null : files[item.info], named: false, notices: []});
        }
      }
      if (!files.some((f) => [...kAnimalExtensions, ...kArchiveExtensions].includes(extensionOf(f.path)))) {
        problems.push('The folder ' + top.slice(0, -1) + ' holds no animal files (.ai or .uca) and no .ztd or .zip ' +
          'archives.');
      }
    }
    return {jobs, archives, skipped};
  }

  async function bytesOf(file, problems) {
    if (file.size > checker.maxFileSize) {
      problems.push(tooBigText(file.path, file.size, checker.maxFileSize));
      return null;
    }
    try {
      return await file.read();
    } catch (error) {
      problems.push(file.path + ' could not be read: ' + error.message);
      return null;
    }
  }

  // Reads a job's files; null when the animal file cannot be read.
  async function load(job, problems) {
    const contents = await bytesOf(job.file, problems);
    if (contents === null) return null;
    let info = null;
    if (job.info) {
      const infoProblems = [];
      info = await bytesOf(job.info, infoProblems);
      for (const text of infoProblems) job.notices.push(text + ' It was checked without its info text.');
    }
    return {path: job.path, name: utf8.encode(job.path), contents, info, infoPath: info ? job.info.path : null,
      modificationTime: ctimeText(job.file.lastModified), named: job.named, notices: job.notices, policyPath: job.path};
  }

  // withReport: the report is made with the findings; else only for a file when it is shown (renderReport).
  function run(loaded, compact, withReport) {
    const result = checker.check(loaded, withReport, compact);
    const problem = result.configProblem && result.configProblem + '. The findings are shown without that zoolint.toml.';
    if (problem && !loaded.notices.includes(problem)) loaded.notices.push(problem);
    result.loaded = loaded;
    result.compact = compact;
    result.counts = [0, 0, 0];
    // The rules that fire in the file, with how many findings each.
    result.rules = new Map();
    result.ruleOf = new Map();
    for (const finding of result.findings) {
      result.counts[finding.severity] += 1;
      if (!finding.rule) continue;
      result.rules.set(finding.rule.id, (result.rules.get(finding.rule.id) || 0) + 1);
      result.ruleOf.set(finding.rule.id, finding.rule);
    }
    return result;
  }

  // ---- Showing ----

  const $ = (id) => document.getElementById(id);

  function element(tag, attributes, ...children) {
    const node = document.createElement(tag);
    for (const [key, value] of Object.entries(attributes || {})) {
      if (key === 'class') node.className = value;
      else if (key.startsWith('data-')) node.setAttribute(key, value);
      else node[key] = value;
    }
    for (const child of children) node.append(child);
    return node;
  }

  const kSeverityNames = [['Error', 'Errors'], ['Warning', 'Warnings'], ['Efficiency message', 'Efficiency messages']];
  const kSeverityClasses = ['error', 'warning', 'efficiency'];

  function countsText(counts) {
    return counts.map((n, s) => plural(n, kSeverityNames[s][0], kSeverityNames[s][1])).join(', ');
  }

  function setStatus(text) {
    $('status').textContent = text;
  }

  // BBCode as a forum shows it. Tags it does not know, and closing tags without an opening one, stay as
  // text; links go only to web addresses.
  const kBlockTags = new Set(['list', 'quote', 'code', 'center']);
  function renderBBCode(text, into) {
    const tag = /\[(\/?)(b|i|u|s|color|size|url|quote|code|list|center|\*)(?:=([^\]\n]{0,200}))?\]/gi;
    const stack = [{name: '', node: into}];
    const top = () => stack[stack.length - 1];
    const addText = (piece) => {
      if (piece === '') return;
      // The line end right after an opening list or before an item is layout, not text.
      if (top().name === 'list' && /^\s*$/.test(piece)) return;
      top().node.append(piece);
    };
    const open = (name, argument) => {
      let node;
      switch (name) {
        case 'b': node = element('strong'); break;
        case 'i': node = element('em'); break;
        case 'u': node = element('span', {class: 'underline'}); break;
        case 's': node = element('del'); break;
        case 'center': node = element('div', {class: 'center'}); break;
        case 'quote': node = element('blockquote'); break;
        case 'code': node = element('code', {class: 'block'}); break;
        case 'list': node = element(argument === '1' ? 'ol' : 'ul'); break;
        case 'color':
          node = element('span');
          if (/^(#[0-9a-f]{3}|#[0-9a-f]{6}|[a-z]{3,20})$/i.test(argument || '')) node.style.color = argument;
          break;
        case 'size': {
          node = element('span');
          const size = parseInt(argument, 10);
          if (size >= 1 && size <= 7) node.style.fontSize = (0.6 + 0.2 * size) + 'em';
          break;
        }
        case 'url':
          node = element('a', {rel: 'noopener noreferrer', target: '_blank'});
          if (argument && /^https?:\/\//i.test(argument)) node.href = argument;
          break;
        default: return false;
      }
      top().node.append(node);
      stack.push({name, node, argument});
      return true;
    };
    const close = (name) => {
      const at = stack.map((entry) => entry.name).lastIndexOf(name);
      if (at <= 0) return false;
      for (let i = stack.length - 1; i >= at; --i) {
        const entry = stack[i];
        if (entry.name === 'url' && !entry.node.href && /^https?:\/\//i.test(entry.node.textContent)) {
          entry.node.href = entry.node.textContent;
        }
      }
      stack.length = at;
      return true;
    };
    let last = 0;
    for (let match; (match = tag.exec(text)) !== null;) {
      const name = match[2].toLowerCase();
      if (top().name === 'code' && !(match[1] && name === 'code')) continue;
      addText(text.slice(last, match.index));
      last = tag.lastIndex;
      let done;
      if (name === '*') {
        const list = stack.map((entry) => entry.name).lastIndexOf('list');
        done = list > 0 && !match[1];
        if (done) {
          stack.length = list + 1;
          const item = element('li');
          top().node.append(item);
          stack.push({name: '*', node: item});
        }
      } else if (match[1]) {
        done = close(name);
      } else {
        done = open(name, match[3]);
      }
      if (!done) top().node.append(match[0]);
      if (done && kBlockTags.has(name) && text[last] === '\n') last += 1;
    }
    addText(text.slice(last));
  }

  // The file's text, drawn a window at a time: only the rows in view, and a few around them, are in the
  // page, so that a file of any size is drawn as quickly as a small one. Each row is one line high (long
  // lines scroll sideways). Where the rows of a very long file would be taller than a browser lets an
  // element be, the scroll bar covers the file in proportion instead.
  const kOverscan = 30;
  const kMaxSpace = 4000000;
  const view = {text: '', lower: null, starts: new Uint32Array(1), count: 0, marks: new Map(), rowHeight: 0,
    first: -1, last: -1, current: 0, match: null, drawn: false, laidOut: false};

  // The offsets where the lines of text start (and one past its end), and how many lines it has.
  function lineStarts(text) {
    let count = 1;
    for (let at = text.indexOf('\n'); at !== -1; at = text.indexOf('\n', at + 1)) count += 1;
    if (count > 1 && text.endsWith('\n')) count -= 1;
    const starts = new Uint32Array(count + 1);
    let line = 1;
    for (let at = text.indexOf('\n'); at !== -1 && line < count; at = text.indexOf('\n', at + 1)) starts[line++] = at + 1;
    const end = text.indexOf('\n', starts[count - 1]);
    starts[count] = (end === -1 ? text.length : end) + 1;
    return {starts, count};
  }

  function lineText(number) {
    const text = view.text.slice(view.starts[number - 1], view.starts[number] - 1);
    return text.endsWith('\r') ? text.slice(0, -1) : text;
  }

  // The line (from 1) that holds the character at offset.
  function lineOfOffset(offset) {
    let low = 0;
    let high = view.count - 1;
    while (low < high) {
      const middle = (low + high + 1) >> 1;
      if (view.starts[middle] <= offset) low = middle;
      else high = middle - 1;
    }
    return low + 1;
  }

  function renderSource(result) {
    const source = $('source');
    view.text = decodeBytes(result.loaded.contents);
    view.lower = null;
    ({starts: view.starts, count: view.count} = lineStarts(view.text));
    view.marks = new Map();
    for (const finding of result.findings) {
      if (finding.line === 0 || finding.line > view.count) continue;
      if (!view.marks.has(finding.line)) view.marks.set(finding.line, []);
      view.marks.get(finding.line).push(finding);
    }
    view.current = 0;
    view.match = null;
    $('source-found').textContent = '';
    $('source-note').textContent = (view.count === 1 ? 'The file has 1 line' : 'The file has ' + view.count + ' lines') +
      (view.marks.size ? '; those with findings are marked.' : '.');
    const space = element('div', {class: 'space'});
    const rows = element('div', {class: 'rows'});
    space.append(rows);
    source.replaceChildren(space);
    view.first = view.last = -1;
    view.laidOut = false;
    // The rows are drawn once the box comes near the window (or a line of it is asked for).
    if (typeof IntersectionObserver !== 'function') {
      layOutSource();
      return;
    }
    if (!sourceObserver) {
      sourceObserver = new IntersectionObserver((entries) => {
        if (entries.some((entry) => entry.isIntersecting)) layOutSource();
      }, {rootMargin: '400px 0px'});
    }
    // Watched afresh, so that the observer says at once whether the box is near the window.
    sourceObserver.unobserve(source);
    sourceObserver.observe(source);
  }

  let sourceObserver = null;

  // Measures the rows of the file's box and draws those in view, the first time it is needed for a file.
  function layOutSource() {
    if (view.laidOut) return;
    const source = $('source');
    const rows = source.querySelector('.rows');
    if (!rows || view.count === 0) return;
    view.laidOut = true;
    // The height of a row, from a row drawn for the purpose.
    rows.append(sourceRow(1));
    view.rowHeight = Math.max(1, Math.round(rows.firstChild.getBoundingClientRect().height)) || 20;
    // Set only now that the box is laid out anyway: setting it lays out the whole page at once.
    source.scrollTop = 0;
    rows.parentNode.style.height = Math.min(view.count * view.rowHeight, kMaxSpace) + 'px';
    drawSource();
  }

  function sourceRow(number) {
    const row = element('div', {class: 'line', id: 'line-' + number, tabIndex: -1},
      element('span', {class: 'number'}, String(number)));
    const text = element('span', {class: 'text'});
    const line = lineText(number);
    const match = view.match;
    if (match && match.line === number) {
      text.append(line.slice(0, match.column), element('mark', {}, line.slice(match.column, match.column + match.length)),
        line.slice(match.column + match.length));
    } else {
      text.textContent = line;
    }
    row.append(text);
    const found = view.marks.get(number);
    if (found) {
      const worst = Math.min(...found.map((f) => f.severity));
      row.classList.add('marked', kSeverityClasses[worst]);
      row.title = found.map((f) => kSeverityNames[f.severity][0] + ': ' + f.text).join('\n');
    }
    if (number === view.current) row.classList.add('current');
    return row;
  }

  // How many lines one pixel of scrolling moves, and how many lines the box shows.
  function sourceScale() {
    layOutSource();
    const source = $('source');
    const height = source.clientHeight;
    const inView = height / view.rowHeight;
    const space = Math.min(view.count * view.rowHeight, kMaxSpace);
    return {inView, perPixel: space > height ? (view.count - inView) / (space - height) : 0};
  }

  // Draws the rows in view; redraw: draw them again even where they are the same lines.
  function drawSource(redraw) {
    const source = $('source');
    const rows = source.querySelector('.rows');
    if (!rows || view.count === 0 || !view.laidOut) return;
    const {inView, perPixel} = sourceScale();
    const top = Math.min(source.scrollTop * perPixel, Math.max(0, view.count - inView));
    const first = Math.max(0, Math.floor(top) - kOverscan);
    const last = Math.min(view.count, Math.ceil(top + inView) + kOverscan);
    rows.style.transform = 'translateY(' + Math.max(0, source.scrollTop - (top - first) * view.rowHeight) + 'px)';
    if (!redraw && first === view.first && last === view.last) return;
    const focused = document.activeElement && document.activeElement.parentNode === rows ? document.activeElement.id : '';
    view.first = first;
    view.last = last;
    const fragment = document.createDocumentFragment();
    for (let index = first; index < last; ++index) fragment.append(sourceRow(index + 1));
    rows.replaceChildren(fragment);
    if (focused) {
      const row = document.getElementById(focused);
      if (row) row.focus({preventScroll: true});
    }
  }

  // Scrolls the file's box so that line is in its middle, draws it and gives it the focus (unless
  // keepFocus: the search box keeps it, for the next search).
  function showLine(line, keepFocus) {
    if (line < 1 || line > view.count) return;
    const source = $('source');
    view.current = line;
    const {inView, perPixel} = sourceScale();
    if (perPixel > 0) source.scrollTop = Math.max(0, (line - 0.5 - inView / 2) / perPixel);
    drawSource(true);
    source.scrollIntoView({block: 'nearest'});
    const row = document.getElementById('line-' + line);
    if (row && !keepFocus) row.focus({preventScroll: true});
  }

  // Finds the search box's text in the file, after the line last found (from the top at the first
  // search), regardless of case.
  function findInSource() {
    const wanted = $('source-search').value;
    const said = $('source-found');
    if (wanted === '' || view.count === 0) {
      said.textContent = '';
      return;
    }
    if (view.lower === null) {
      const lower = view.text.toLowerCase();
      view.lower = lower.length === view.text.length ? lower : view.text;
    }
    const needle = view.lower === view.text ? wanted : wanted.toLowerCase();
    // The same text again goes on after the last place found; a changed text may be found there too.
    const last = view.match ? view.starts[view.match.line - 1] + view.match.column : -1;
    const from = last < 0 ? 0 : view.match.wanted === wanted ? last + 1 : last;
    let at = view.lower.indexOf(needle, from);
    let wrapped = false;
    if (at === -1 && from > 0) {
      at = view.lower.indexOf(needle);
      wrapped = at !== -1;
    }
    if (at === -1) {
      view.match = null;
      said.textContent = 'Not found in the file.';
      drawSource(true);
      return;
    }
    const line = lineOfOffset(at);
    view.match = {line, column: at - view.starts[line - 1], length: needle.length, wanted};
    said.textContent = (wrapped ? 'Found again from the top, on line ' : 'Found on line ') + line + '.';
    showLine(line, true);
  }

  // The findings, by severity. A long list is drawn kFindingsBatch at a time: the next part is added when
  // the end of what is drawn comes near the window, or when its button is chosen.
  const kFindingsBatch = 500;
  let moreObserver = null;
  const partOfButton = new WeakMap();

  function findingItem(finding, severity) {
    const where = finding.line === 0 ? 'Whole file' : 'Line ' + finding.line;
    const item = element('li', {class: 'finding', 'data-severity': kSeverityClasses[severity],
      'data-line': String(finding.line)});
    if (finding.line === 0) {
      item.append(element('span', {class: 'where'}, where));
    } else {
      const button = element('button', {type: 'button', class: 'where link'}, where);
      button.addEventListener('click', () => showLine(finding.line));
      item.append(button);
    }
    item.append(' ', element('span', {class: 'text'}, finding.text));
    if (finding.rule) {
      item.dataset.rule = finding.rule.id;
      const link = element('a', {class: 'rule-link', href: '#rule-' + finding.rule.id, title: finding.rule.name},
        finding.rule.id);
      link.addEventListener('click', () => openRule(finding.rule.id));
      item.append(' ', link);
    }
    // Under the finding, each near miss it points at, leading to its line.
    for (const note of finding.related || []) {
      const line = element('div', {class: 'note', 'data-line': String(note.line)});
      const button = element('button', {type: 'button', class: 'where link'}, 'Line ' + note.line);
      button.addEventListener('click', () => showLine(note.line));
      line.append(button, ' ', element('span', {class: 'text'}, note.text));
      item.append(line);
    }
    return item;
  }

  // Adds the next part of a list; the button that stands for the rest follows it while some are left.
  function drawMoreFindings(part) {
    const end = Math.min(part.found.length, part.drawn + kFindingsBatch);
    const fragment = document.createDocumentFragment();
    for (let i = part.drawn; i < end; ++i) fragment.append(findingItem(part.found[i], part.severity));
    part.drawn = end;
    part.list.append(fragment);
    const left = part.found.length - end;
    if (left === 0) {
      if (moreObserver) moreObserver.unobserve(part.more);
      part.more.remove();
      return;
    }
    part.more.textContent = 'Show the next ' + Math.min(left, kFindingsBatch) + ' (' + left + ' more)';
    // Watched afresh, so that the observer says again whether the button is still near the window.
    if (moreObserver) {
      moreObserver.unobserve(part.more);
      moreObserver.observe(part.more);
    }
  }

  function renderFindings(result) {
    const box = $('findings');
    if (moreObserver) moreObserver.disconnect();
    box.replaceChildren();
    if (result.findings.length === 0) {
      box.append(element('p', {}, 'No Errors, Warnings or Efficiency messages.'));
      return;
    }
    if (!moreObserver && typeof IntersectionObserver === 'function') {
      moreObserver = new IntersectionObserver((entries) => {
        for (const entry of entries) {
          if (entry.isIntersecting && entry.target.isConnected) drawMoreFindings(partOfButton.get(entry.target));
        }
      }, {rootMargin: '800px 0px'});
    }
    for (let severity = 0; severity < 3; ++severity) {
      const found = result.findings.filter((f) => f.severity === severity);
      if (found.length === 0) continue;
      const list = element('ul', {class: 'finding-list ' + kSeverityClasses[severity]});
      const more = element('button', {type: 'button', class: 'button more'});
      const part = {found, severity, list, more, drawn: 0};
      partOfButton.set(more, part);
      more.addEventListener('click', () => drawMoreFindings(part));
      box.append(element('h4', {}, plural(found.length, kSeverityNames[severity][0], kSeverityNames[severity][1])), list, more);
      drawMoreFindings(part);
    }
  }

  let results = [];
  let selected = -1;

  // ---- The table of files ----

  // The order of the table: by a column (name, or a severity's count), either way; ties go worst first
  // (most Errors, then Warnings, then Efficiency messages, then by name).
  const sorting = {key: 0, descending: true};

  function worstFirst(a, b) {
    for (let severity = 0; severity < 3; ++severity) {
      if (a.counts[severity] !== b.counts[severity]) return b.counts[severity] - a.counts[severity];
    }
    return compareNames(a.loaded.path, b.loaded.path);
  }

  function compareNames(a, b) {
    return a < b ? -1 : a > b ? 1 : 0;
  }

  function sortedIndexes() {
    const indexes = results.map((result, index) => index);
    const direction = sorting.descending ? -1 : 1;
    indexes.sort((i, j) => {
      const a = results[i];
      const b = results[j];
      const first = sorting.key === 'name' ? compareNames(a.loaded.path, b.loaded.path) :
        a.counts[sorting.key] - b.counts[sorting.key];
      return first * direction || worstFirst(a, b) || i - j;
    });
    return indexes;
  }

  function worstClass(counts) {
    return counts[0] ? 'error' : counts[1] ? 'warning' : counts[2] ? 'efficiency' : 'clean';
  }

  // Whether a file passes the filters: one of its severities (or "no findings") is ticked, and it has a
  // finding of the chosen rule, when one is chosen.
  function passesFilters(result) {
    const rule = $('rule-filter').value;
    if (rule && !result.rules.has(rule)) return false;
    const worst = worstClass(result.counts);
    if (worst === 'clean') return $('show-clean').checked;
    return kSeverityClasses.some((name, severity) => result.counts[severity] > 0 && $('show-' + name).checked);
  }

  // The rows of the table, drawn kRowsBatch at a time: the box shows a few dozen, and the next part is
  // added as its end comes near (or its button is chosen, or the keys move past it).
  const kRowsBatch = 100;
  const table = {rows: [], drawn: 0, observer: null};

  function fileRow(index) {
    const result = results[index];
    const button = element('button', {type: 'button', class: 'file-button'}, result.loaded.path);
    button.setAttribute('aria-pressed', String(index === selected));
    button.addEventListener('click', () => chooseFile(index));
    const row = element('tr', {class: worstClass(result.counts), 'data-path': result.loaded.path,
      'data-index': String(index)}, element('th', {scope: 'row'}, button));
    for (let severity = 0; severity < 3; ++severity) {
      row.append(element('td', {class: 'count'}, String(result.counts[severity])));
    }
    return row;
  }

  // Draws the rows up to row end (the next part when end is not given).
  function drawMoreRows(end) {
    end = Math.min(table.rows.length, end === undefined ? table.drawn + kRowsBatch : end);
    const fragment = document.createDocumentFragment();
    for (let i = table.drawn; i < end; ++i) fragment.append(fileRow(table.rows[i]));
    table.drawn = Math.max(table.drawn, end);
    $('files').tBodies[0].append(fragment);
    const more = $('files-more');
    const left = table.rows.length - table.drawn;
    more.hidden = left === 0;
    more.textContent = left === 0 ? '' : 'Show the next ' + Math.min(left, kRowsBatch) + ' (' + left + ' more)';
    if (table.observer) {
      table.observer.unobserve(more);
      if (left > 0) table.observer.observe(more);
    }
  }

  function renderTable() {
    $('files').tBodies[0].replaceChildren();
    table.rows = sortedIndexes().filter((index) => passesFilters(results[index]));
    table.drawn = 0;
    if (!table.observer && typeof IntersectionObserver === 'function') {
      table.observer = new IntersectionObserver((entries) => {
        if (entries.some((entry) => entry.isIntersecting) && !$('files-more').hidden) drawMoreRows();
      }, {root: $('files').parentNode, rootMargin: '0px 0px 600px 0px'});
    }
    drawMoreRows();
    const shown = table.rows.length;
    for (const heading of $('files').tHead.rows[0].cells) {
      const key = heading.dataset.sort === 'name' ? 'name' : Number(heading.dataset.sort);
      if (key === sorting.key) heading.setAttribute('aria-sort', sorting.descending ? 'descending' : 'ascending');
      else heading.removeAttribute('aria-sort');
    }
    $('shown-count').textContent = shown === results.length ? plural(results.length, 'file', 'files') + '.' :
      'Showing ' + shown + ' of ' + plural(results.length, 'file', 'files') + '.';
  }

  function sortBy(key) {
    if (sorting.key === key) {
      sorting.descending = !sorting.descending;
    } else {
      sorting.key = key;
      sorting.descending = key !== 'name';
    }
    renderTable();
  }

  // Up and Down move between the files of the table, Home and End to the first and last.
  function moveInTable(event) {
    let buttons = [...$('files').querySelectorAll('.file-button')];
    const at = buttons.indexOf(document.activeElement);
    if (at < 0) return;
    const to = {ArrowUp: at - 1, ArrowDown: at + 1, Home: 0, End: table.rows.length - 1}[event.key];
    if (to === undefined) return;
    event.preventDefault();
    // Rows not drawn yet are drawn first.
    if (to >= buttons.length && table.drawn < table.rows.length) {
      drawMoreRows(to + 1);
      buttons = [...$('files').querySelectorAll('.file-button')];
    }
    buttons[Math.max(0, Math.min(buttons.length - 1, to))].focus();
  }

  // The rules that fire, with how many files and findings each: the most files first.
  function renderRuleSummary() {
    const byRule = new Map();
    for (const result of results) {
      for (const [id, count] of result.rules) {
        const entry = byRule.get(id) || {rule: result.ruleOf.get(id), files: 0, findings: 0};
        entry.files += 1;
        entry.findings += count;
        byRule.set(id, entry);
      }
    }
    const entries = [...byRule.entries()].sort((a, b) => b[1].files - a[1].files || compareNames(a[0], b[0]));
    const body = $('rule-table').tBodies[0];
    body.replaceChildren();
    const filter = $('rule-filter');
    const chosen = filter.value;
    filter.replaceChildren(element('option', {value: ''}, 'any rule'));
    for (const [id, entry] of entries) {
      const rule = entry.rule;
      const button = element('button', {type: 'button', class: 'link'}, id);
      button.title = 'Show only the files where ' + id + ' fires';
      button.addEventListener('click', () => {
        $('rule-filter').value = id;
        renderTable();
        $('files').scrollIntoView({block: 'nearest'});
      });
      const name = rule ? element('span', {class: 'rule-name'}, ' ' + rule.name) : '';
      body.append(element('tr', {'data-rule': id}, element('th', {scope: 'row'}, button, name),
        element('td', {}, rule ? kSeverityNames[rule.severity][0] : 'Error'),
        element('td', {class: 'count'}, String(entry.files)), element('td', {class: 'count'}, String(entry.findings))));
      filter.append(element('option', {value: id}, id + (rule ? ' ' + rule.name : '') + ' (' +
        plural(entry.files, 'file', 'files') + ')'));
    }
    filter.value = byRule.has(chosen) ? chosen : '';
    $('rule-summary-title').textContent = entries.length === 0 ? 'No rule fires in these files.' :
      plural(entries.length, 'rule fires', 'rules fire') + ' in these files: which, and in how many files';
  }

  function chooseFile(index) {
    renderDetail(index);
    $('detail-title').focus({preventScroll: true});
    $('detail').scrollIntoView({block: 'start'});
  }

  function renderDetail(index) {
    selected = index;
    const result = results[index];
    for (const button of $('files').querySelectorAll('.file-button')) {
      button.setAttribute('aria-pressed', String(Number(button.closest('tr').dataset.index) === index));
    }
    $('detail').hidden = false;
    $('detail-title').textContent = result.loaded.path;
    $('detail-date').textContent = 'Date: ' + result.loaded.modificationTime.replace(/\n$/, '') + ' · ' +
      countsText(result.counts);
    const notices = $('notices');
    notices.replaceChildren();
    if (!result.animal) notices.append(element('li', {}, kNotAnimal));
    for (const text of result.loaded.notices) notices.append(element('li', {}, text));
    if (result.loaded.infoPath) {
      notices.append(element('li', {class: 'plain'}, 'Info text: ' + result.loaded.infoPath));
    }
    renderFindings(result);
    renderReport(result);
    renderSource(result);
  }

  // The report, as the Compact box asks for it. Compact changes only the report, so a result made the
  // other way is given just its report again, when it is shown.
  function renderReport(result) {
    const compact = $('compact').checked;
    if (result.report === null || result.compact !== compact) {
      result.report = checker.check(result.loaded, true, compact, true).report;
      result.compact = compact;
    }
    const report = decodeBytes(result.report);
    $('report').textContent = report;
    const preview = $('preview');
    preview.replaceChildren();
    renderBBCode(report, preview);
  }

  function renderResults(problems, skipped) {
    $('results').hidden = false;
    const list = $('problems');
    list.replaceChildren();
    for (const text of problems) list.append(element('li', {class: 'problem'}, text));
    const skippedList = $('skipped');
    skippedList.replaceChildren();
    for (const text of skipped) skippedList.append(element('li', {class: 'skipped'}, text));
    $('skipped-box').hidden = skipped.length === 0;
    $('skipped-title').textContent = plural(skipped.length, 'file was', 'files were') + ' skipped or not used';
    $('overview').hidden = results.length === 0;
    renderRuleSummary();
    // At the start, the first file with an Error (the first row, worst first), else the first row.
    sorting.key = 0;
    sorting.descending = true;
    selected = results.length ? sortedIndexes()[0] : -1;
    renderTable();
    if (selected >= 0) {
      renderDetail(selected);
    } else {
      $('detail').hidden = true;
      $('report').textContent = '';
    }
  }

  // ---- One check of everything given ----

  let checker = null;
  let lastLoaded = [];
  let lastProblems = [];
  let lastSkipped = [];

  function showChecked() {
    const compact = $('compact').checked;
    // A file checked alone is shown at once: its report is made in the same check.
    const runs = lastLoaded.map((loaded) => run(loaded, compact, lastLoaded.length === 1));
    // A file that zoolint cannot check (saved as UTF-16) is named with zoolint's reason, as one that
    // cannot be read is.
    results = runs.filter((result) => result.status === 0);
    const unreadable = runs.filter((result) => result.status !== 0)
      .map((result) => result.loaded.path + ' ' + result.reason + '.');
    renderResults(lastProblems.concat(unreadable), lastSkipped);
    const totals = [0, 0, 0];
    for (const result of results) result.counts.forEach((n, s) => { totals[s] += n; });
    setStatus(results.length === 0 ? 'Nothing was checked.' :
      plural(results.length, 'file', 'files') + ' checked: ' + countsText(totals) + '.');
    document.body.dataset.state = 'done';
  }

  // What the last check was given, to which the next may add (see "add-files").
  let lastIntake = newIntake();

  // A check that the engine stops with a trap (WebKit has been seen to do so now and then, after a
  // smaller check) is made once more on a new instance of the module, whose memory is fresh.
  async function checkIntake(given) {
    const intake = $('add-files').checked ? joinedIntake(lastIntake, given) : given;
    lastIntake = intake;
    try {
      await checkIntakeOnce(intake, false);
    } catch (error) {
      if (!(error instanceof WebAssembly.RuntimeError)) throw error;
      checker = new Checker(await createZoocheck());
      await checkIntakeOnce(intake, true);
    }
  }

  async function checkIntakeOnce(intake, again) {
    document.body.dataset.state = 'checking';
    setStatus('Checking…');
    const problems = [];
    const skipped = [];
    try {
      await checker.giveFiles(intake.loose.concat(...intake.folders.values()));
      const plan = planJobs(intake, problems, skipped);
      const loaded = [];
      for (const job of plan.jobs) {
        const files = await load(job, problems);
        if (files === null) continue;
        // Named or found, an .ai that configures no animal is skipped, as zoolint skips it.
        if (!checker.declaresAnimal(files.path, files.contents)) {
          skipped.push(files.path + ' was skipped: it configures no animal (it has no [cSuitableObjects] or [cCompatibleTerrain] section).');
          continue;
        }
        loaded.push(files);
      }
      const archived = [];
      for (const archive of plan.archives) {
        loaded.push(...await loadArchive(archive, problems, skipped, archived));
      }
      // A file of one archive that another archive given with it holds too is told so, as zoolint tells
      // it of the archives of one run.
      const also = checker.filesInSeveralArchives(archived);
      archived.forEach((file, index) => {
        if (file.loaded) file.loaded.alsoIn = also[index];
      });
      lastLoaded = loaded;
      lastProblems = problems;
      lastSkipped = skipped;
    } catch (error) {
      if (!again && error instanceof WebAssembly.RuntimeError) throw error;
      lastLoaded = [];
      lastProblems = problems.concat(['The check failed: ' + error.message]);
      lastSkipped = skipped;
    }
    try {
      showChecked();
    } catch (error) {
      if (!again && error instanceof WebAssembly.RuntimeError) throw error;
      lastLoaded = [];
      lastProblems = problems.concat(['The check failed: ' + error.message]);
      results = [];
      renderResults(lastProblems, lastSkipped);
      setStatus('The check failed: ' + error.message);
      document.body.dataset.state = 'done';
    }
  }

  // The animal files of an archive, with their info texts, as zoolint picks them: a .zip's .ztd entries
  // are opened too (their files in their place among the .zip's), no archive deeper than that. Every
  // animal file of the archive, read or not, is added to archived ({container, name, loaded}).
  async function loadArchive(archive, problems, skipped, archived) {
    if (archive.size > checker.maxArchiveSize) {
      problems.push(archive.path + ' is too big to open: it holds ' + megabytes(archive.size) + ', more than the ' +
        megabytes(checker.maxArchiveSize) + ' that this page can hold. Check it with zoolint instead.');
      return [];
    }
    let bytes;
    try {
      bytes = await archive.read();
    } catch (error) {
      problems.push(archive.path + ' could not be read: ' + error.message);
      return [];
    }
    const opened = checker.openArchive(bytes);
    bytes = null;
    if (opened.error) {
      problems.push(archive.path + ' could not be opened as an archive: ' + opened.error + '. It may be damaged ' +
        'or only partly downloaded: try getting it again.');
      return [];
    }
    const loaded = [];
    const inner = [];  // the .ztd entries of a .zip, opened once this archive is closed
    try {
      const prefix = utf8.encode(archive.path + '/');
      const withPrefix = (name) => {
        const full = new Uint8Array(prefix.length + name.length);
        full.set(prefix);
        full.set(name, prefix.length);
        return full;
      };
      const entries = opened.entries;
      // A .zip's .ztd entries are read with the rest, and opened once this archive is closed.
      const nested = extensionOf(archive.path) === '.zip' && !archive.outer;
      const opensInner = (item) => nested && extensionOf(displayName(withPrefix(entries[item.path].name))) === '.ztd';
      const items = checker.planTree(entries.map((entry) => entry.name))
        .filter((item) => item.kind !== 'archive' || opensInner(item));
      const wanted = [];
      for (const item of items) {
        wanted.push(item.path);
        if (item.info !== null && item.info !== undefined) wanted.push(item.info);
      }
      const contents = checker.readEntries([...new Set(wanted)]);
      for (const item of items) {
        const entry = entries[item.path];
        const name = withPrefix(entry.name);
        const path = displayName(name);
        const read = contents.get(item.path);
        const holder = {container: archive.path, name: entry.name, loaded: null};
        if (item.kind !== 'archive') archived.push(holder);
        if (item.kind === 'archive') {
          if (read.error) {
            problems.push(path + ' could not be read: ' + read.error + '.');
          } else {
            const bytes = read.contents;
            inner.push({at: loaded.length, archive: {path, size: bytes.length, read: async () => bytes,
              outer: archive.policyPath || archive.path}});
          }
          continue;
        }
        if (read.error) {
          problems.push(path + ' could not be read: ' + read.error + '.');
          continue;
        }
        if (!checker.declaresAnimal(path, read.contents)) {
          skipped.push(path + ' was skipped: it configures no animal (it has no [cSuitableObjects] or [cCompatibleTerrain] section).');
          continue;
        }
        const files = {path, name, contents: read.contents, info: null, infoPath: null,
          modificationTime: entry.modificationTime, named: false, notices: [], policyPath: archive.outer || archive.path,
          entryName: entry.name};
        holder.loaded = files;
        if (item.info !== null) {
          const infoPath = displayName(withPrefix(entries[item.info].name));
          const info = contents.get(item.info);
          if (info.error) {
            files.notices.push(infoPath + ' could not be read: ' + info.error + '. It was checked without its info text.');
          } else {
            files.info = info.contents;
            files.infoPath = infoPath;
          }
        }
        loaded.push(files);
      }
    } finally {
      checker.closeArchive();
    }
    for (const {at, archive: ztd} of inner.reverse()) {
      loaded.splice(at, 0, ...await loadArchive(ztd, problems, skipped, archived));
    }
    return loaded;
  }

  // A name stored as bytes, for showing: UTF-8 when it is that, else the game's encoding.
  const strictUtf8 = new TextDecoder('utf-8', {fatal: true});
  function displayName(bytes) {
    try {
      return strictUtf8.decode(bytes);
    } catch (error) {
      return decodeBytes(bytes);
    }
  }

  // ---- Start ----

  function intakeOfInput(fileList) {
    const intake = newIntake();
    for (const file of fileList) {
      const path = file.webkitRelativePath || file.name;
      if (path.includes('/')) addToFolder(intake, givenFile(path, file));
      else intake.loose.push(givenFile(path, file));
    }
    return intake;
  }

  // The files of a dropped folder's handle (the File System Access API), below path.
  async function filesOfHandle(handle, path, into) {
    if (handle.kind === 'file') {
      into.push(givenFile(path, await handle.getFile()));
    } else {
      for await (const child of handle.values()) await filesOfHandle(child, path + '/' + child.name, into);
    }
  }

  // What was dropped. The items can be asked for only while the drop event lasts, so everything is
  // asked for before the first wait. A dropped file is read as the pickers read it; a folder through its
  // handle where the browser gives one, else through its entry. (On a page opened from a file, Chromium
  // refuses to read entries but reads handles.)
  function intakeOfDrop(dataTransfer) {
    const items = [...dataTransfer.items].filter((item) => item.kind === 'file');
    const files = [...dataTransfer.files];
    const handles = items.map((item) => (item.getAsFileSystemHandle ? item.getAsFileSystemHandle() : null));
    const entries = items.map((item) => (item.webkitGetAsEntry ? item.webkitGetAsEntry() : null));
    return (async () => {
      const intake = newIntake();
      if (items.some((item, index) => !entries[index] && !handles[index])) return intakeOfInput(files);
      for (const [index, entry] of entries.entries()) {
        const handle = handles[index] ? await handles[index].catch(() => null) : null;
        const isFolder = handle ? handle.kind === 'directory' : entry.isDirectory;
        if (!isFolder) {
          intake.loose.push(givenFile(files[index].name, files[index]));
          continue;
        }
        const name = handle ? handle.name : entry.name;
        const found = [];
        if (handle) await filesOfHandle(handle, name, found);
        else await filesOfEntry(entry, found);
        for (const file of found) addToFolder(intake, file);
      }
      return intake;
    })();
  }

  // The rule reference: every rule of the catalogue, with its explanation where docs/rules has one.
  function renderRules(rules) {
    let pages = {};
    try {
      pages = JSON.parse($('rule-data').textContent || '{}');
    } catch (error) {
      pages = {};
    }
    const box = $('rule-pages');
    box.replaceChildren();
    $('rule-count').textContent = String(rules.length);
    for (const rule of rules) {
      const article = element('article', {class: 'rule', id: 'rule-' + rule.id});
      if (pages[rule.id]) {
        article.innerHTML = pages[rule.id].html;  // our own pages, converted when the page was built
      } else {
        article.append(element('h3', {}, rule.id + ': ' + rule.message),
          element('p', {class: 'facts'}, rule.name + ' · ' + kSeverityNames[rule.severity][0] +
            (rule.hasFix ? ' · can be fixed automatically' : '')),
          element('p', {}, rule.summary));
      }
      box.append(article);
    }
    $('rules').hidden = rules.length === 0;
  }

  // Opens the rule reference, so that the link can move to the rule's explanation in it.
  function openRule(id) {
    $('rule-list').open = true;
    const article = document.getElementById('rule-' + id);
    if (article) article.tabIndex = -1;
  }

  // A small animal and a deflated text (3,744 bytes in 536) for warmUp.
  const kWarmUpAnimal = '[Characteristics/Integers]\r\ncFamily = 1\r\n[cSuitableObjects]\r\n';
  const kWarmUpDeflated = 'fdc9ihtBEMXxfGHvsDdQ11dXd+DAia/gYHEgjDHC2jV4F4xvb9nRvCd4oUb8o/lRVfP8cvr4enk5v1' +
    '9+vr6NL48Pn8/XH08fns7/Hl7fTu+X799+nX7fHo7Hh6+fzi+X65/b37cfz8fSVNnH0oJSV6nlsfVJbajW7djGpjZlu45tObWl2qhj' +
    'O4vaqdr0Y9uL2pbtPrbbqF2qrQnvaCTFW8UzILZmHNJVD+RxR0vbQlzJukzyWsDLin2ZBLYBmE0WZpLYBmK22JhJZDZAmW1mZtKZGU' +
    'DzwdKsdQ7W3BmbSW3mwM2DuZn0ZgHgPBmcDz1TBg4VFuemcyDnfTfQ9EQrHGmLzbk0ZxPQ+WZ0njoHdWGszrW6BnXhrM61ugXqIlid' +
    'a3UL1EWxOtfqNqiLyepcqvMB6qJZXQy9jQauI1YXpnNQl4PVhVTnDurS7japXqUB6tJZXehtGqAuk9WFVOcJ6rJYXUh1XqAuJ6uL1j' +
    'moy8XqQqrzCepys7rQ6hrU1WB1qdWtgYcMq0utboG6ClaXWt0GdZWsLqW6GKCu6u6ES53jEdesLvUZZ6CuFqtLqS4c1NVmddk6B3XT' +
    'WF1KdRGgbjqrS6kuEtTNYHU19AU88ARmdWU6B3VzsrqS6v4P9kPerK60ugZ1c7G60uoa1PW4+3bQ6haoa2N1pdVt/IBwVlda3QZ1na' +
    'yupLocoK6L1ZVUlwbqet4Y/AU=';

  // The engine compiles the module's functions, and the inflater's, only when they are first called:
  // one small check and one small inflation while the page starts spare that wait to the first files
  // given.
  function warmUp() {
    const animal = utf8.encode(kWarmUpAnimal);
    checker.check({contents: animal, name: utf8.encode('warm-up.uca'), modificationTime: ctimeText(0), info: null,
      policyPath: 'warm-up.uca'}, true, false);
    const deflated = Uint8Array.from(atob(kWarmUpDeflated), (c) => c.charCodeAt(0));
    inflateRaw(deflated, 3744);
  }

  function start(module) {
    checker = new Checker(module);
    try {
      warmUp();
    } catch (error) {
      // Only time is at stake: a check that the module stops with a trap is made again on a fresh instance.
    }
    $('version').textContent = decodeBytes(checker.call('zoocheckVersion', []).text());
    renderRules(checker.rules);
    if (location.hash.startsWith('#rule-')) {
      openRule(location.hash.slice(6));
      const target = document.getElementById(location.hash.slice(1));
      if (target) target.scrollIntoView();
    }
    for (const id of ['file-input', 'folder-input']) {
      const input = $(id);
      input.disabled = false;
      input.addEventListener('change', () => {
        if (input.files.length) {
          const intake = intakeOfInput(input.files);
          enqueue(() => checkIntake(intake));
        }
        input.value = '';
      });
    }
    // The findings do not change with Compact, only the report: the file shown is given its report again.
    $('compact').addEventListener('change', () => {
      enqueue(() => {
        if (selected >= 0 && selected < results.length) renderReport(results[selected]);
        document.body.dataset.state = 'done';
      });
    });
    const zone = $('drop-zone');
    document.addEventListener('dragover', (event) => {
      event.preventDefault();
      zone.classList.add('dragging');
    });
    document.addEventListener('dragleave', (event) => {
      if (event.relatedTarget === null) zone.classList.remove('dragging');
    });
    document.addEventListener('drop', (event) => {
      event.preventDefault();
      zone.classList.remove('dragging');
      // The dropped items can be read only now, while the event lasts; the check waits its turn.
      const intake = intakeOfDrop(event.dataTransfer);
      enqueue(() => intake.then(checkIntake, (error) => {
        setStatus('The dropped files could not be read: ' + error.message);
      }));
    });
    $('copy').addEventListener('click', copyReport);
    let drawing = false;
    const drawSoon = () => {
      if (drawing) return;
      drawing = true;
      requestAnimationFrame(() => {
        drawing = false;
        drawSource();
      });
    };
    $('source').addEventListener('scroll', drawSoon);
    window.addEventListener('resize', drawSoon);
    $('source-search-form').addEventListener('submit', (event) => {
      event.preventDefault();
      findInSource();
    });
    for (const heading of $('files').tHead.rows[0].cells) {
      const key = heading.dataset.sort === 'name' ? 'name' : Number(heading.dataset.sort);
      heading.querySelector('button').addEventListener('click', () => sortBy(key));
    }
    $('files').addEventListener('keydown', moveInTable);
    $('files-more').addEventListener('click', () => drawMoreRows());
    for (const id of ['show-error', 'show-warning', 'show-efficiency', 'show-clean', 'rule-filter']) {
      $(id).addEventListener('change', renderTable);
    }
    setStatus('Ready: choose or drop the files to check.');
    document.body.dataset.state = 'ready';
    // For measuring how long the page takes to start (bench/surfaces.py).
    if (typeof performance.mark === 'function') performance.mark('zoocheck-ready');
  }

  // One check at a time: the module holds one open archive, and the results shown are those of the
  // last check given.
  let queue = Promise.resolve();
  function enqueue(task) {
    queue = queue.then(task).catch((error) => {
      setStatus('The check failed: ' + error.message);
      document.body.dataset.state = 'done';
    });
  }

  async function copyReport() {
    const text = $('report').textContent;
    try {
      await navigator.clipboard.writeText(text);
    } catch (error) {
      const range = document.createRange();
      range.selectNodeContents($('report'));
      const selection = window.getSelection();
      selection.removeAllRanges();
      selection.addRange(range);
      if (!document.execCommand('copy')) {
        setStatus('Copying was refused by the browser: the report is selected, press Ctrl+C to copy it.');
        return;
      }
    }
    setStatus('The report was copied: paste it into your forum post.');
  }

  createZoocheck().then(start, (error) => {
    setStatus('The checker could not be started in this browser: ' + error + '. Try a current Chrome, Edge, Firefox or Safari.');
    document.body.dataset.state = 'failed';
  });
})();
