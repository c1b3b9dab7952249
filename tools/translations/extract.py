#!/usr/bin/env python3
"""Collects every text of src/ that the program translates into the catalogues of
resources/translations, through lupdate.

lupdate reads only tr(), QCoreApplication::translate("Context", "text") and the QT_*_NOOP
markers. Much of the interface reaches the translators through small helpers instead
(a lambda or function that fixes the context, a context held in a constant, the class
information of tools, filters, effects and adjustments), so lupdate runs on a copy of the
sources in which those are spelled out:
  * calls of a helper whose body is "return QCoreApplication::translate(CONTEXT, text[, comment])"
    become that call (a lambda within its block, a function after its definition);
  * a context named by a string constant of the same file is replaced by the string;
  * a generated file lists the class information texts under the contexts the program
    translates them in, and the texts that reach the translators otherwise: the entries of
    tables looked up by index, the texts relayed by helpers that pass them on, texts kept in
    a widget's dynamic property, and history names held in string constants.
The texts of the files under src/app go to the program's catalogues (quorvane_<lang>), all
others to the library's (nemrolib_<lang>).

Usage: extract.py [--out DIR] [--lupdate PATH]   (default DIR: resources/translations)
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LANGUAGES = ["en", "de", "fr", "es", "ru", "it", "pt", "jp"]
PRODUCT_DIRS = ("app/",)

STRING = r'"(?:[^"\\\n]|\\.)*"'
IDENT = r'[A-Za-z_]\w*'
TRANSLATE = r'Q(?:Core)?Application::translate'

# A helper's definition: name, parameter names, then its single return statement.
LAMBDA_DEF = re.compile(
    r'(?:const\s+)?auto\s+(' + IDENT + r')\s*=\s*\[[^\]]*\]\s*\(\s*const\s+char\s*\*\s*(' + IDENT +
    r')\s*(?:,\s*const\s+char\s*\*\s*(' + IDENT + r')\s*)?\)\s*\{\s*return\s+' + TRANSLATE +
    r'\(\s*(' + STRING + '|' + IDENT + r')\s*,\s*(\w+)\s*(?:,\s*(' + STRING + r'|\w+)\s*)?\)\s*;\s*\}')
FUNCTION_DEF = re.compile(
    r'(?:static\s+)?QString\s+(' + IDENT + r')\s*\(\s*const\s+char\s*\*\s*(' + IDENT +
    r')\s*(?:,\s*const\s+char\s*\*\s*(' + IDENT + r')\s*)?\)\s*(?:const\s*)?\{\s*return\s+' + TRANSLATE +
    r'\(\s*(' + STRING + '|' + IDENT + r')\s*,\s*(\w+)\s*(?:,\s*(' + STRING + r'|\w+)\s*)?\)\s*;\s*\}')
CONSTANT = re.compile(r'\b(?:const\s+)?char\s*(?:const\s*)?\*?\s*(?:const\s+)?(' + IDENT +
                      r')\s*(?:\[\s*\])?\s*=\s*(' + STRING + r')\s*;')
VARIABLE_CONTEXT = re.compile(r'(' + TRANSLATE + r'\(\s*)(' + IDENT + r')(\s*,\s*")')


TOKEN = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)*\'|[{}]', re.S)


def block_end(text, pos):
    """Index of the "}" that closes the block enclosing pos (len(text) at top level)."""
    depth = 0
    for m in TOKEN.finditer(text, pos):
        token = m.group(0)
        if token == "{":
            depth += 1
        elif token == "}":
            if depth == 0:
                return m.start()
            depth -= 1
    return len(text)


NESTED_NAMESPACE = re.compile(r'\bnamespace\s+(' + IDENT + r'(?:::' + IDENT + r')+)\s*\{')


def expand_namespaces(text):
    """lupdate does not know "namespace A::B {": spelled out, tr() gets the class's full name."""
    while True:
        m = NESTED_NAMESPACE.search(text)
        if not m:
            return text
        names = m.group(1).split("::")
        end = block_end(text, m.end())
        opening = " ".join("namespace %s {" % n for n in names)
        text = text[:m.start()] + opening + text[m.end():end] + "}" * len(names) + text[end + 1:]


def spell_out_helpers(text, shared=()):
    text = expand_namespaces(text)
    shared = [h for h in shared if h[0] + "(" in text]
    if "translate" not in text and not shared:
        return text
    constants = {m.group(1): m.group(2) for m in CONSTANT.finditer(text)}

    def context_literal(token):
        if token.startswith('"'):
            return token
        return constants.get(token)

    edits = []  # (start, end, name, context, fixed comment or None, has comment parameter)
    for pattern, scoped in ((LAMBDA_DEF, True), (FUNCTION_DEF, False)):
        for m in pattern.finditer(text):
            name, source_param, comment_param, context, passed, comment = m.groups()
            if passed != source_param:
                continue
            context = context_literal(context)
            if context is None:
                continue
            fixed = None
            if comment is not None and comment != comment_param:
                fixed = comment if comment.startswith('"') else None
            end = block_end(text, m.end()) if scoped else len(text)
            edits.append((m.end(), end, name, context, fixed, comment_param is not None))
    for name, context, fixed in shared:
        if not any(e[2] == name for e in edits):
            edits.append((0, len(text), name, context, fixed, True))

    for start, end, name, context, fixed, _ in sorted(edits, key=lambda e: -e[0]):
        # A text or a table's entry (the table's texts are collected by table_lines).
        call = re.compile(r'(?<![\w:.>])(?:' + IDENT + r'::)*' + re.escape(name) + r'\(\s*(' + STRING + r'(?:\s*' + STRING +
                          r')*|' + IDENT + r'\s*(?:\[[^\]\[;]*\]\s*)+)\s*(\)|,)')

        def replace(m):
            if m.group(2) == ')' and fixed is not None:
                return 'QCoreApplication::translate(%s, %s, %s)' % (context, m.group(1), fixed)
            return 'QCoreApplication::translate(%s, %s%s' % (context, m.group(1), m.group(2))

        text = text[:start] + call.sub(replace, text[start:end]) + text[end:]

    def replace_context(m):
        literal = constants.get(m.group(2))
        return m.group(1) + literal + m.group(3) if literal else m.group(0)

    return VARIABLE_CONTEXT.sub(replace_context, text)


CLASS_INFO = re.compile(r'Q_CLASSINFO\(\s*"(\w+)"\s*,\s*(' + STRING + r')\s*\)')
# Where the program looks each class information text up. A name may carry its own context
# after "{TC}"; without one the history's context holds it.
CLASS_INFO_CONTEXTS = {
    "ToolName": None,
    "FilterName": None,
    "ToolDescription": "DocumentTools",
    "FilterDescription": "DocumentTools",
    "EffectName": "LayerEffects",
    "AdjustmentName": "Adjustments",
}


def class_info_lines(text):
    lines = []
    for m in CLASS_INFO.finditer(text):
        key, value = m.group(1), m.group(2)
        if key not in CLASS_INFO_CONTEXTS:
            continue
        context = CLASS_INFO_CONTEXTS[key]
        raw = value[1:-1]
        if context is None:
            raw = raw.split("{TT1}")[0]
            if "{TC}" in raw:
                raw, context = raw.split("{TC}", 1)
            else:
                context = "UndoRedo"
            if raw == "PhotoshopFilter":
                continue
        lines.append('QCoreApplication::translate("%s", "%s");' % (context, raw))
    return lines


# translate("Context", table[...]...[, "comment"]): every text of the table's initializer in the
# same file is one of its sources (names of icons and objects in a table of records aside).
TABLE_LOOKUP = re.compile(TRANSLATE + r'\(\s*(' + STRING + r')\s*,\s*(' + IDENT + r')\s*\[[^;]*?(?:,\s*(' + STRING +
                          r')\s*)?\)')
NOT_A_TEXT = re.compile(r'^(?:[a-z]+[A-Z]\w*|[\w:.]*/[\w/.:]*|)$')


def table_lines(text):
    lines = []
    for m in TABLE_LOOKUP.finditer(text):
        context, table, comment = m.groups()
        definition = re.search(r'\b' + re.escape(table) + r'\s*(?:\[[^\]]*\]\s*)+=\s*\{', text)
        if not definition:
            continue
        end = definition.end()
        depth = 1
        while end < len(text) and depth:
            depth += {'{': 1, '}': -1}.get(text[end], 0)
            end += 1
        for literal in re.finditer(STRING, text[definition.end():end]):
            if NOT_A_TEXT.match(literal.group(0)[1:-1]):
                continue
            lines.append('QCoreApplication::translate(%s, %s%s);' %
                         (context, literal.group(0), ", " + comment if comment else ""))
    return lines


# Texts kept in a dynamic property and translated where the property is read: (file, property,
# context). The layers panel's menus keep each entry's untranslated text in "translateTag".
PROPERTY_TEXTS = [
    ("document/panels/LayersComponent.cpp", "translateTag", '"LayersComponent"'),
]
WRAPPED = r'(?:QStringLiteral|QLatin1String|QString::fromLatin1|QString::fromUtf8|QString)\(\s*(' + STRING + r')\s*\)'


def property_lines(relative, text):
    lines = []
    for path, name, context in PROPERTY_TEXTS:
        if path != relative:
            continue
        pattern = r'setProperty\(\s*"' + re.escape(name) + r'"\s*,\s*(?:' + WRAPPED + '|(' + STRING + r'))\s*\)'
        for m in re.finditer(pattern, text):
            lines.append('QCoreApplication::translate(%s, %s);' % (context, m.group(1) or m.group(2)))
    return lines


# The name of a history step or group is shown translated in the history's context "UndoRedo".
# Names marked with QT_TRANSLATE_NOOP are found by lupdate; a name given as a plain text or as
# a string constant of the file (through one of the QString wrappers) is collected here.
HISTORY_NAME = re.compile(r'\b(?:BeginTransaction|CreateIsolationGroup)\(\s*(?:(' + STRING + r')|(?:QStringLiteral|'
                          r'QLatin1String|QString::fromLatin1|QString::fromUtf8)\(\s*(' + STRING + '|' + IDENT +
                          r')\s*\))\s*,')


def history_lines(text):
    constants = None
    lines = []
    for m in HISTORY_NAME.finditer(text):
        name = m.group(1) or m.group(2)
        if not name.startswith('"'):
            if constants is None:
                constants = {c.group(1): c.group(2) for c in CONSTANT.finditer(text)}
            name = constants.get(name)
            if name is None:
                continue
        lines.append('QCoreApplication::translate("UndoRedo", %s);' % name)
    return lines


# Helpers that pass several texts on: (file, name, context or the argument position of the
# context, argument positions of the texts, position of the comment or a fixed comment).
RELAYS = [
    ("document/tools/brush/ColorBrushPanel.cpp", "row", '"Brushes"', (1, 2), 3),
    ("document/tools/heal/HealingBrushPanel.cpp", "row", '"Brushes"', (1, 2), 3),
    ("document/tools/brush/MaskBrushPanel.cpp", "row", '"Brushes"', (1, 2), '"Common"'),
    ("document/tools/heal/HealingBrushTools.cpp", "showMessage", '"Brushes"', (0,), None),
    ("document/brushes/EditPermission.cpp", "refuse", '"Brushes"', (0,), None),
    ("document/panels/LayersComponent.cpp", "addEntry", '"LayersComponent"', (0,), None),
    ("app/PluginUICommands.cpp", "s_actionDef", '"HotkeysUI"', (2,), None),
    ("app/PluginUITools.cpp", "AddPalette", '"PluginUI"', (1, 2), None),
    # The colour panels' hints: the context is the first argument (a text or a constant of the
    # function), the key the second.
    ("document/colorpanels/ColorPanelForms.cpp", "panelHint", 0, (1,), None),
    ("document/colorpanels/ColorPanelForms.cpp", "english", '"SwatchesComponentClass"', (0,), None),
    # The native format's readers and writers throw their failures through fail(text), which
    # translates the text in the context of the format code. A path ending in "/" names every
    # file of that folder and below.
    ("formats/native/", "fail", '"FileFormat"', (0,), None),
]


def split_arguments(text, start):
    """The arguments of the call whose "(" is at start, as source texts, or None."""
    depth = 0
    args, current = [], ""
    i = start
    while i < len(text):
        c = text[i]
        if c == '"':
            m = re.compile(STRING).match(text, i)
            if not m:
                return None
            current += m.group(0)
            i = m.end()
            continue
        if c in "([{":
            depth += 1
            if depth == 1:
                i += 1
                continue
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                args.append(current.strip())
                return args
        elif c == ',' and depth == 1:
            args.append(current.strip())
            current = ""
            i += 1
            continue
        current += c
        i += 1
    return None


def relay_lines(relative, text):
    lines = []
    for path, name, context, positions, comment in RELAYS:
        if path != relative and not (path.endswith("/") and relative.startswith(path)):
            continue
        for m in re.finditer(r'(?<![\w:])' + name + r'\(', text):
            args = split_arguments(text, m.end() - 1)
            if not args:
                continue
            if comment is None or isinstance(comment, str):
                note = comment
            else:
                note = args[comment] if comment < len(args) else None
            if note is not None and not note.startswith('"'):
                note = None
            where = context
            if isinstance(context, int):
                where = context_before(text, m.start(), args[context]) if context < len(args) else None
                if where is None:
                    continue
            for position in positions:
                if position < len(args) and args[position].startswith('"'):
                    lines.append('QCoreApplication::translate(%s, %s%s);' %
                                 (where, args[position], ", " + note if note else ""))
    return lines


def context_before(text, pos, argument):
    """A context argument as a literal: the text itself, or the last definition of the constant
    it names before pos."""
    if argument.startswith('"'):
        return argument
    value = None
    for m in CONSTANT.finditer(text, 0, pos):
        if m.group(1) == argument:
            value = m.group(2)
    return value


def shared_helpers(src):
    """Helpers declared in a header: (name, context, fixed comment), used by every file."""
    declared, helpers = set(), []
    sources = []
    for folder, _, files in os.walk(src):
        for name in files:
            if name.endswith((".cpp", ".h")):
                with open(os.path.join(folder, name), encoding="utf-8") as f:
                    text = f.read()
                sources.append(text)
                if name.endswith(".h"):
                    declared.update(re.findall(r'QString\s+(' + IDENT + r')\s*\(\s*const\s+char\s*\*', text))
    for text in sources:
        if "translate" not in text:
            continue
        constants = {m.group(1): m.group(2) for m in CONSTANT.finditer(text)}
        for m in FUNCTION_DEF.finditer(text):
            name, source_param, comment_param, context, passed, comment = m.groups()
            if name not in declared or passed != source_param:
                continue
            context = context if context.startswith('"') else constants.get(context)
            fixed = comment if comment and comment.startswith('"') else None
            if context:
                helpers.append((name, context, fixed))
    return helpers


def prepare(src, dest):
    """Copies the sources of src into dest (library/, product/) with the helpers spelled out."""
    generated = {"library": [], "product": []}
    shared = shared_helpers(src)
    for folder, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, src).replace(os.sep, "/")
            part = "product" if relative.startswith(PRODUCT_DIRS) else "library"
            with open(path, encoding="utf-8") as f:
                text = f.read()
            target = os.path.join(dest, part, relative)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            spelled = spell_out_helpers(text, shared)
            with open(target, "w", encoding="utf-8") as f:
                f.write(spelled)
            generated[part] += (class_info_lines(text) + table_lines(spelled) + relay_lines(relative, text) +
                                property_lines(relative, text) + history_lines(text))
    for part, lines in generated.items():
        os.makedirs(os.path.join(dest, part), exist_ok=True)
        with open(os.path.join(dest, part, "zz_class_information.cpp"), "w", encoding="utf-8") as f:
            f.write("#include <QCoreApplication>\nvoid classInformationTexts()\n{\n")
            for line in lines:
                f.write("    " + line + "\n")
            f.write("}\n")


def find_lupdate(given):
    for candidate in ([given] if given else []) + ["/usr/lib/qt5/bin/lupdate", shutil.which("lupdate") or ""]:
        if candidate and os.access(candidate, os.X_OK):
            return candidate
    sys.exit("lupdate not found (Debian package qttools5-dev-tools)")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", default=os.path.join(ROOT, "resources", "translations"))
    parser.add_argument("--src", default=os.path.join(ROOT, "src"))
    parser.add_argument("--lupdate")
    parser.add_argument("--languages", default=" ".join(LANGUAGES))
    args = parser.parse_args()
    lupdate = find_lupdate(args.lupdate)
    os.makedirs(args.out, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="translations-") as work:
        prepare(args.src, work)
        for part, base in (("library", "nemrolib"), ("product", "quorvane")):
            targets = [os.path.join(args.out, "%s_%s.ts" % (base, lang)) for lang in args.languages.split()]
            for target, lang in zip(targets, args.languages.split()):
                if not os.path.exists(target):
                    code = {"en": "en_US", "jp": "ja_JP", "pt": "pt_PT"}.get(lang, lang + "_" + lang.upper())
                    with open(target, "w", encoding="utf-8") as f:
                        f.write('<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n'
                                '<TS version="2.1" language="%s" sourcelanguage="en_US">\n</TS>\n' % code)
            result = subprocess.run([lupdate, "-silent", "-recursive", "-locations", "none", "-no-obsolete",
                                     "-no-ui-lines", "-source-language", "en_US",
                                     "-I", os.path.join(work, "library"), "-I", os.path.join(work, "product"),
                                     os.path.join(work, part),
                                     "-ts"] + targets, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                    universal_newlines=True)
            if result.returncode != 0:
                sys.stderr.write(result.stdout)
                sys.exit("lupdate failed")
            problems = [l for l in result.stdout.splitlines() if "lacks Q_OBJECT" in l or "tr()" in l]
            for line in problems:
                sys.stderr.write(line.replace(work + "/", "") + "\n")


if __name__ == "__main__":
    main()
