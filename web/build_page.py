#!/usr/bin/env python3
"""Assembles the browser page: one HTML file holding the page's style and script, the checker compiled
to WebAssembly (Emscripten's JavaScript with the module inlined) and the rule explanations of
docs/rules/*.md, converted to HTML here so that the page needs nothing else.

    build_page.py --module zoocheck_wasm.js --sources web --rules docs/rules --output zoocheck.html
"""

import argparse
import json
import re
import sys
from html import escape
from pathlib import Path

try:
    import markdown
except ImportError:
    sys.exit("build_page: the rule pages need Python-Markdown (apt-get install python3-markdown)")

PLACES = {"style": "/*@STYLE@*/", "rules": "/*@RULES@*/", "module": "/*@MODULE@*/", "script": "/*@SCRIPT@*/"}


def rule_pages(folder):
    """{rule id: {"title", "html"}} for every ZTnnn.md in folder (none when there is no folder)."""
    pages = {}
    for path in sorted(Path(folder).glob("ZT*.md")):
        lines = path.read_text(encoding="utf-8").splitlines()
        titled = bool(lines) and lines[0].startswith("# ")
        # The title (the rule's summary) and the Message line (the message template, whose placeholders
        # and backslashes Markdown would change: it reads "\{" as an escaped brace) are written as plain
        # text; the facts line between them is Markdown.
        title = lines[0][2:].strip() if titled else path.stem
        rest = lines[1:] if titled else lines
        message = ""
        if len(rest) > 1 and rest[1].startswith("Message: "):
            message = '<p class="message">%s</p>\n' % message_line(rest[1])
            rest = rest[:1] + rest[2:]
        body = markdown.markdown("\n".join(rest), extensions=["fenced_code", "tables"], output_format="html")
        if message:
            # After the facts line, the first paragraph of the body.
            at = body.find("</p>")
            body = body[:at + 4] + "\n" + message + body[at + 4:] if at >= 0 else message + body
        # In the page a rule is an article under the page's own headings, and a link to another rule's
        # page goes to that rule's article.
        body = re.sub(r"<(/?)h([1-4])\b", lambda m: "<%sh%d" % (m.group(1), int(m.group(2)) + 3), body)
        body = re.sub(r'href="(ZT\d{3})\.md"', r'href="#rule-\1"', body)
        pages[path.stem] = {"title": title, "html": "<h3>%s</h3>\n%s" % (escape(title), body)}
    return pages


def message_line(line):
    """The Message line as HTML: the quoted template as plain text, the explanation of its placeholders
    after it as Markdown."""
    match = re.match(r'Message: (".*")( \(.*\))?$', line)
    if not match:
        return escape(line)
    explained = ""
    if match.group(2):
        explained = markdown.markdown(match.group(2).strip(), output_format="html")
        explained = " " + re.sub(r"^<p>(.*)</p>$", r"\1", explained, flags=re.S)
    return "Message: " + escape(match.group(1)) + explained


def inline_script(text, what):
    """text to be put between <script> tags; a closing tag inside it would end the script early."""
    if re.search(r"</script|<!--", text, re.IGNORECASE):
        sys.exit("build_page: %s holds '</script' or '<!--' and cannot be inlined" % what)
    return text


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--module", required=True, help="Emscripten's output, the module inlined")
    parser.add_argument("--sources", required=True, help="the folder of page.html, page.css and page.js")
    parser.add_argument("--rules", required=True, help="the folder of the rule pages")
    parser.add_argument("--output", required=True)
    options = parser.parse_args()

    sources = Path(options.sources)
    page = (sources / "page.html").read_text(encoding="utf-8")
    style = (sources / "page.css").read_text(encoding="utf-8")
    if re.search(r"</style", style, re.IGNORECASE):
        sys.exit("build_page: page.css holds '</style'")
    # The JSON goes into a script element of its own; escaping '<' keeps any tag in it from closing it.
    rules = json.dumps(rule_pages(options.rules), ensure_ascii=False, sort_keys=True).replace("<", "\\u003c")
    parts = {
        "style": style,
        "rules": rules,
        "module": inline_script(Path(options.module).read_text(encoding="utf-8"), options.module),
        "script": inline_script((sources / "page.js").read_text(encoding="utf-8"), "page.js"),
    }
    for name, place in PLACES.items():
        if page.count(place) != 1:
            sys.exit("build_page: page.html must hold %s once" % place)
        before, after = page.split(place)
        page = before + parts[name] + after
    Path(options.output).write_text(page, encoding="utf-8")


if __name__ == "__main__":
    main()
