#!/usr/bin/python3
"""Makes the web page's texts from the translation catalogues.

Usage: page_texts.py REPO OUT_DIR

The page's own texts (platform/web/*.js) are written in Russian and marked as the game's
are, so xgettext puts them into po/kvadrello.pot and every po/<lang>.po of po/LINGUAS holds
their translations. This writes, into OUT_DIR:
  texts.js                   window.KvPageTexts: for each language, the page's texts as
                             written (with "context\\x04" before them when they have one)
                             and their translations; a text without one is left out
  manifest.<lang>.webmanifest  the web app manifest (platform/web/manifest.webmanifest,
                             Russian) with its name, short name and description translated
                             and its "lang" set, for each language but Russian
"""
import json
import os
import re
import sys

PAGE_SOURCES = "platform/web/"
SOURCE_LANGUAGE = "ru"


def unquote(text, where):
    """The value of a .po string's C escapes."""
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c != "\\":
            out.append(c)
            i += 1
            continue
        i += 1
        if i == len(text):
            raise ValueError("%s: a string ends in a backslash" % where)
        e = text[i]
        simple = {"n": "\n", "t": "\t", "r": "\r", '"': '"', "\\": "\\", "a": "\a",
                  "b": "\b", "f": "\f", "v": "\v"}
        if e in simple:
            out.append(simple[e])
            i += 1
        elif e == "x":
            m = re.match(r"[0-9a-fA-F]{1,2}", text[i + 1:])
            if not m:
                raise ValueError("%s: \\x without digits" % where)
            out.append(chr(int(m.group(0), 16)))
            i += 1 + len(m.group(0))
        elif e in "01234567":
            m = re.match(r"[0-7]{1,3}", text[i:])
            out.append(chr(int(m.group(0), 8)))
            i += len(m.group(0))
        else:
            raise ValueError("%s: unknown escape \\%s" % (where, e))
    return "".join(out)


def read_po(path):
    """The entries of a .po file: dicts of references, flags, msgctxt, msgid, msgstr."""
    entries, entry, field = [], None, None

    def finish():
        if entry is not None and "msgid" in entry:
            entries.append(entry)

    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            where = "%s:%d" % (path, number)
            line = line.rstrip("\n")
            if not line.strip():
                finish()
                entry, field = None, None
                continue
            if entry is None:
                entry = {"refs": [], "flags": []}
            if line.startswith("#:"):
                entry["refs"] += line[2:].split()
            elif line.startswith("#,"):
                entry["flags"] += [f.strip() for f in line[2:].split(",")]
            elif line.startswith("#"):
                pass
            else:
                m = re.match(r'^(msgctxt|msgid|msgstr)\s+"(.*)"\s*$', line)
                c = re.match(r'^"(.*)"\s*$', line)
                if m:
                    field = m.group(1)
                    entry[field] = unquote(m.group(2), where)
                elif c and field:
                    entry[field] += unquote(c.group(1), where)
                else:
                    raise ValueError("%s: cannot read this line" % where)
    finish()
    return entries


def languages(repo):
    out = []
    with open(os.path.join(repo, "po", "LINGUAS"), encoding="utf-8") as f:
        for line in f:
            out += line.split("#", 1)[0].split()
    return out


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    repo, out = sys.argv[1], sys.argv[2]
    texts = {SOURCE_LANGUAGE: {}}
    for lang in languages(repo):
        table = texts.setdefault(lang, {})
        for e in read_po(os.path.join(repo, "po", lang + ".po")):
            if not e["msgid"] or not e.get("msgstr") or "fuzzy" in e["flags"]:
                continue
            if not any(r.startswith(PAGE_SOURCES) for r in e["refs"]):
                continue
            key = (e["msgctxt"] + "\x04" if "msgctxt" in e else "") + e["msgid"]
            table[key] = e["msgstr"]
    with open(os.path.join(out, "texts.js"), "w", encoding="utf-8") as f:
        f.write("// The page's texts in each language, made by tools/web/page_texts.py from po/.\n")
        f.write("window.KvPageTexts = %s;\n"
                % json.dumps(texts, ensure_ascii=False, sort_keys=True, indent=1))
    with open(os.path.join(repo, "platform", "web", "manifest.webmanifest"), encoding="utf-8") as f:
        manifest = json.load(f)
    for lang, table in sorted(texts.items()):
        if lang == SOURCE_LANGUAGE:
            continue
        translated = dict(manifest, lang=lang)
        for field in ("name", "short_name", "description"):
            translated[field] = table.get(manifest[field], manifest[field])
        with open(os.path.join(out, "manifest.%s.webmanifest" % lang), "w", encoding="utf-8") as f:
            json.dump(translated, f, ensure_ascii=False, indent=2)
            f.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
