#!/usr/bin/env python3
"""The extraction of tools/translations/extract.py on small source trees: each way a text reaches
the translators yields its entry (context, source, comment) in the English catalogue."""
import os
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
EXTRACT = os.path.join(ROOT, "tools", "translations", "extract.py")


def extracted(files):
    """The (context, source, comment) entries extracted from a tree holding the given files."""
    with tempfile.TemporaryDirectory() as work:
        src, out = os.path.join(work, "src"), os.path.join(work, "out")
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(src, path)), exist_ok=True)
            with open(os.path.join(src, path), "w", encoding="utf-8") as f:
                f.write(text)
        subprocess.run([sys.executable, EXTRACT, "--src", src, "--out", out, "--languages", "en"], check=True)
        entries = set()
        for base in ("nemrolib", "quorvane"):
            for context in ET.parse(os.path.join(out, "%s_en.ts" % base)).getroot().iter("context"):
                for m in context.iter("message"):
                    entries.add((context.findtext("name"), m.findtext("source"), m.findtext("comment") or ""))
        return entries


class Extraction(unittest.TestCase):
    def test_each_way_of_looking_a_text_up(self):
        cases = [
            # (file, source text, the entry it must yield)
            ("document/panels/LayersComponent.cpp",
             'void f(QMenu* m) { m->menuAction()->setProperty("translateTag", QStringLiteral("Adjustment Layer")); }\n',
             ("LayersComponent", "Adjustment Layer", "")),
            ("document/panels/LayersComponent.cpp",
             'void g(QAction* a) { a->setProperty("translateTag", QString::fromLatin1("Shapes Layer")); }\n',
             ("LayersComponent", "Shapes Layer", "")),
            ("document/tools/Group.cpp",
             'const char* const kGroupName = "Cloning mode";\n'
             'void h(WorkSpace* ws) { ws->CreateIsolationGroup(QString::fromLatin1(kGroupName), QString(), "", 1); }\n',
             ("UndoRedo", "Cloning mode", "")),
            ("document/tools/Step.cpp",
             'void k(WorkSpace* ws) { ws->BeginTransaction(QStringLiteral("Nudge"), QString(), 0); }\n',
             ("UndoRedo", "Nudge", "")),
            ("document/tools/Marked.cpp",
             'void n(WorkSpace* ws) { ws->BeginTransaction(QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Fill")), '
             'QString(), 0); }\n',
             ("UndoRedo", "Fill", "")),
        ]
        files = {}
        for i, (path, text, _) in enumerate(cases):
            files[path] = files.get(path, "#include <QCoreApplication>\n") + text
        got = extracted(files)
        for path, _, entry in cases:
            self.assertIn(entry, got, path)

    def test_the_native_format_s_failures(self):
        # The native format's readers fail through a helper of their own that throws the
        # translated text: every text handed to it is a text of the context "FileFormat".
        got = extracted({
            "formats/native/NemroFileStructLocal.h":
                "[[noreturn]] inline void fail(const char* text) { throw FileFormatError(FormatText(text)); }\n",
            "formats/native/NemroFileStruct.cpp":
                "void r(unsigned n) { if (n == 0) fail(\"Invalid block size!\"); }\n",
            "formats/native/NemroFileStructTiles.cpp":
                "void s(bool past) { if (past) fail(\"Read beyond of file!\"); }\n",
        })
        self.assertIn(("FileFormat", "Invalid block size!", ""), got)
        self.assertIn(("FileFormat", "Read beyond of file!", ""), got)
        self.assertFalse(any(source == "text" for _, source, _ in got), got)

    def test_a_local_name_is_not_a_text(self):
        got = extracted({"document/tools/Local.cpp":
                         "#include <QCoreApplication>\n"
                         "void m(WorkSpace* ws, const QString& name) { ws->BeginTransaction(name, QString(), 0); }\n"})
        self.assertFalse(any(context == "UndoRedo" for context, _, _ in got), got)


if __name__ == "__main__":
    unittest.main()
