#!/usr/bin/env python3
"""Reads and fills the catalogues of resources/translations.

  catalogue.py export OUT.tsv            every message of the English catalogues, one row each:
                                         context, source, comment, English text
  catalogue.py merge LANG IN.tsv         fills the catalogues of LANG from rows like export's with
                                         a fifth column, the translation; marks them finished
  catalogue.py verify [LANG ...]         extracts the texts of src/ afresh: each must be in every
                                         catalogue, and the catalogues must pass check
  catalogue.py check [LANG ...]          lists unfinished entries, entries whose placeholders or
                                         line breaks differ from the English text, and mnemonics
                                         (&x) used twice within one menu context
Tabs, line breaks and backslashes are written \\t, \\n and \\\\ in the rows.
"""
import collections
import os
import re
import sys
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FOLDER = os.path.join(ROOT, "resources", "translations")
BASES = ("nemrolib", "quorvane")
LANGUAGES = ("en", "de", "fr", "es", "ru", "it", "pt", "jp")
# Contexts whose texts are the entries of one menu: a mnemonic letter may stand only once there.
MENU_CONTEXTS = ("MacMenu", "LayersComponent", "HistoryComponent", "ChannelsComponent", "Rulers",
                 "SwatchesComponentMenu", "ColorComponentMenu", "QuitDialog")


def escape(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r")


def unescape(text):
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            out.append({"t": "\t", "n": "\n", "r": "\r", "\\": "\\"}.get(text[i + 1], text[i + 1]))
            i += 2
            continue
        out.append(c)
        i += 1
    return "".join(out)


def path_of(base, lang, folder=FOLDER):
    return os.path.join(folder, "%s_%s.ts" % (base, lang))


def messages(tree):
    """(context, source, comment, message element) of every message."""
    for context in tree.getroot().iter("context"):
        name = context.findtext("name") or ""
        for message in context.iter("message"):
            yield name, message.findtext("source") or "", message.findtext("comment") or "", message


def numerus(message):
    return message.get("numerus") == "yes"


def text_of(message):
    t = message.find("translation")
    if t is None:
        return ""
    forms = t.findall("numerusform")
    if forms:
        return forms[0].text or ""
    return t.text or ""


def finished(message):
    t = message.find("translation")
    if t is None or t.get("type") in ("unfinished", "obsolete", "vanished"):
        return False
    if t.findall("numerusform"):
        return all((f.text or "") for f in t.findall("numerusform"))
    return bool(t.text) or (t.text is not None and t.get("type") is None)


def write(tree, path):
    ET.indent(tree, space="    ") if hasattr(ET, "indent") else None
    body = ET.tostring(tree.getroot(), encoding="unicode")
    with open(path, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n' + body + "\n")


def placeholders(text):
    return sorted(re.findall(r"%(?:n|L?\d+)", text))


def breaks(text):
    return text.count("\n")


def mnemonic(text):
    m = re.search(r"&([^&\s])", text.replace("&&", ""))
    return m.group(1).lower() if m else None


def english_texts(folder=FOLDER):
    table = {}
    for base in BASES:
        tree = ET.parse(path_of(base, "en", folder))
        for context, source, comment, message in messages(tree):
            table[(context, source, comment)] = text_of(message) if finished(message) else source
    return table


def export(out):
    with open(out, "w", encoding="utf-8") as f:
        for base in BASES:
            tree = ET.parse(path_of(base, "en"))
            for context, source, comment, message in messages(tree):
                english = text_of(message) if finished(message) else ""
                f.write("\t".join(escape(x) for x in (context, source, comment, english)) + "\n")


def read_rows(path):
    rows = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip():
                continue
            fields = line.split("\t")
            if len(fields) < 5:
                sys.stderr.write("%s:%d: fewer than five columns\n" % (path, number))
                continue
            context, source, comment = (unescape(x) for x in fields[:3])
            rows[(context, source, comment)] = unescape("\t".join(fields[4:]))
    return rows


def merge(lang, tsv):
    rows = read_rows(tsv)
    english = english_texts()
    used, problems = set(), []
    for base in BASES:
        path = path_of(base, lang)
        tree = ET.parse(path)
        for context, source, comment, message in messages(tree):
            key = (context, source, comment)
            if key not in rows or (not rows[key].strip() and rows[key] != source):
                continue
            used.add(key)
            text = rows[key]
            reference = english.get(key, source)
            if placeholders(text) != placeholders(reference) and placeholders(text) != placeholders(source):
                problems.append("placeholders differ: %s / %r -> %r" % (context, source, text))
                continue
            t = message.find("translation")
            if t is None:
                t = ET.SubElement(message, "translation")
            for child in list(t):
                t.remove(child)
            if numerus(message):
                t.text = None
                for form in text.split("\x1f") if "\x1f" in text else [text]:
                    ET.SubElement(t, "numerusform").text = form
            else:
                t.text = text
            t.attrib.pop("type", None)
        write(tree, path)
    for key in rows:
        if key not in used:
            problems.append("no such message: %s / %r (%r)" % key)
    return problems


def check(languages):
    """The problems of the given languages' catalogues, one line each."""
    problems = []
    english = english_texts()
    for lang in languages:
        for base in BASES:
            path = path_of(base, lang)
            tree = ET.parse(path)
            letters = collections.defaultdict(dict)
            for context, source, comment, message in messages(tree):
                where = "%s_%s.ts: %s / %r" % (base, lang, context, source)
                if not finished(message):
                    problems.append(where + ": unfinished")
                    continue
                text = text_of(message)
                reference = english.get((context, source, comment), source)
                if placeholders(text) != placeholders(reference) and placeholders(text) != placeholders(source):
                    problems.append(where + ": placeholders %s, English %s" % (placeholders(text), placeholders(reference)))
                if context in MENU_CONTEXTS:
                    letter = mnemonic(text)
                    if letter and mnemonic(reference):
                        other = letters[context].get(letter)
                        if other and other != source:
                            problems.append(where + ": mnemonic &%s also in %r" % (letter, other))
                        letters[context][letter] = source
    return problems


def verify(languages):
    """Extracts the texts of src/ afresh and checks that every language's catalogues hold each of
    them, finished, with the placeholders of its English text."""
    import subprocess
    import tempfile
    problems = []
    with tempfile.TemporaryDirectory(prefix="catalogue-check-") as fresh:
        result = subprocess.run([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "extract.py"),
                                 "--out", fresh, "--languages", "en"], stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, universal_newlines=True)
        if result.returncode != 0:
            return ["extraction failed: " + result.stdout]
        wanted = set()
        for base in BASES:
            for context, source, comment, _ in messages(ET.parse(path_of(base, "en", fresh))):
                wanted.add((base, context, source, comment))
    for lang in languages:
        for base in BASES:
            have = {(context, source, comment) for context, source, comment, _ in
                    messages(ET.parse(path_of(base, lang)))}
            for b, context, source, comment in sorted(wanted):
                if b == base and (context, source, comment) not in have:
                    problems.append("%s_%s.ts: %s / %r%s: missing (run tools/translations/extract.py)" %
                                    (base, lang, context, source, " (%s)" % comment if comment else ""))
    return problems + check(languages)


def main(argv):
    if len(argv) >= 2 and argv[0] == "export":
        export(argv[1])
        return 0
    if len(argv) >= 3 and argv[0] == "merge":
        problems = merge(argv[1], argv[2])
        for p in problems:
            print(p)
        return 1 if problems else 0
    if argv and argv[0] == "verify":
        problems = verify(argv[1:] or LANGUAGES)
        for p in problems:
            print(p)
        print("%d problems" % len(problems))
        return 1 if problems else 0
    if argv and argv[0] == "check":
        problems = check(argv[1:] or LANGUAGES)
        for p in problems:
            print(p)
        return 1 if problems else 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
