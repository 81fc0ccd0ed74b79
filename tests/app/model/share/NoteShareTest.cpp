/*
 * Drives a NoteShare through the hooks it is given and checks the results from outside: on disk,
 * on the clipboard and in the arguments a small shell script receives. The fixture is the other
 * end of those hooks: m_material feeds the share, while m_notices and m_opened collect what it
 * says and opens. init() rebuilds the share and its material before a test, and cleanup() puts
 * PATH and the language back, because tests change both for the whole process. Name and path rules
 * are checked on FileKinds directly, and exported files go through readBack().
 */
#include "core/documents/ExportFixtures.h"
#include "model/share/NoteShare.h"

#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QClipboard>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <sys/stat.h>

using namespace ExportFixtures;

namespace {

// A title that is hostile both as a file name and as a shell word.
const QString hostileTitle = u"../\"주간\" 회의/2024: $(touch PWNED) `id` 'q'\u0001\n끝"_s;

// Noon UTC is still 11 June in time zones from -12:00 to just under +12:00, so the tests can look
// for "6월 11일" in rendered dates. The title differs from the document's, which shows whose title
// ends up in a file name.
Recording recording()
{
    Recording r;
    r.id = u"r1"_s;
    r.kind = u"meeting"_s;
    r.title = u"녹음 제목"_s;
    r.startedAt = u"2024-06-11T12:00:00Z"_s;
    return r;
}

Speaker speaker()
{
    Speaker s;
    s.id = u"s1"_s;
    s.name = u"김철수"_s;
    return s;
}

Transcript transcript()
{
    // The first segment carries &, < and >, which have to come through a plain text export
    // unchanged. The second has no speaker and starts at 65000 ms, which is the "01:05" the
    // transcript export is searched for.
    Transcript t;
    t.speakers = QList<Speaker>{speaker()};
    t.segments = QList<Segment>{Segment(0, u"s1"_s, 0, 4000, u"안녕하세요 & <반갑습니다>"_s),
                                Segment(1, std::nullopt, 65000, 70000, u"다음 안건입니다."_s)};
    return t;
}

// Reads a file back through a program we did not write; its text, or a marker of the failure.
QString readBack(FileKind kind, const QString &path)
{
    // Strict decoding makes the script exit with an error on a single byte that is not valid
    // UTF-8, so a wrongly encoded file fails instead of being read with replacement characters.
    static const char *utf8 = "import sys; sys.stdout.write(open(sys.argv[1], encoding='utf-8', errors='strict').read())";
    // Collects text nodes only, so a phrase found in the result is text of the page and not part
    // of a tag or attribute. close() flushes text the parser may still be holding back at the end
    // of the input.
    static const char *htmlText = R"(
import sys, html.parser
class P(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(); self.out = []
    def handle_data(self, d): self.out.append(d)
p = P(); p.feed(open(sys.argv[1], encoding='utf-8').read()); p.close()
sys.stdout.write(' '.join(p.out))
)";
    // Opening the file with python-docx already requires a well-formed package. d.paragraphs lists
    // the paragraphs of the body but not those inside tables, so an expected phrase has to stand
    // outside a table to be found.
    static const char *docxText = R"(
import sys, docx
d = docx.Document(sys.argv[1])
sys.stdout.write('\n'.join(p.text for p in d.paragraphs))
)";
    ToolResult r;
    bool ran = false;
    switch (kind) {
    // The markdown goes in on standard input and comes back as HTML. That is why the expected
    // pieces for this kind can include <h1> and <table>: they appear only if the markup parses as
    // a heading and a table. The table extension has to be switched on by name.
    case FileKind::markdown: {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return u"<unreadable>"_s;
        ran = runTool(u"cmark-gfm"_s, {u"-e"_s, u"table"_s}, file.readAll(), r);
        break;
    }
    case FileKind::text:
    case FileKind::transcript:
        ran = runTool(u"/usr/bin/python3"_s, {u"-c"_s, QString::fromUtf8(utf8), path}, {}, r);
        break;
    case FileKind::html:
        ran = runTool(u"/usr/bin/python3"_s, {u"-c"_s, QString::fromUtf8(htmlText), path}, {}, r);
        break;
    case FileKind::word:
        ran = runTool(u"/usr/bin/python3"_s, {u"-c"_s, QString::fromUtf8(docxText), path}, {}, r);
        break;
    case FileKind::pdf:
        // The final "-" makes pdftotext print to standard output; without it the text would go to
        // a file beside the PDF and r.out would stay empty.
        ran = runTool(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, path, u"-"_s}, {}, r);
        break;
    }
    // The marker takes the place of the text, so a tool that is missing or fails makes the
    // caller's search for its phrases fail, and the tool's own error output shows up in that
    // failure message.
    if (!ran || r.exitCode != 0)
        return u"<checker failed: %1>"_s.arg(QString::fromUtf8(r.err));
    return QString::fromUtf8(r.out);
}

ino_t inode(const QString &path)
{
    // 0 stands for a file that can't be examined. Comparing two results tells whether a path still
    // leads to the same file or to a new one put in its place.
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

} // namespace

// Export, copy and mail of the open note: file names from hostile titles, every
// file kind read back by outside programs, the clipboard, and the mail hand-over
// through a stand-in xdg-email and through a mailto: address.
class NoteShareTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Read through the hook whenever the share asks, so a test can change or remove parts of it
    // after m_share was built and the next call sees the change.
    NoteShare::Material m_material;
    QStringList m_notices;
    QList<QUrl> m_opened;
    // What the openUrl hook reports back; false plays a desktop with no program for the address.
    // The address is recorded in m_opened either way.
    bool m_openSucceeds = true;
    // PATH as it was before the first test, for cleanup() to restore.
    QByteArray m_path;
    std::unique_ptr<NoteShare> m_share;

    // The lambdas capture this, so the share must not outlive the fixture. m_share is the last
    // field and is therefore destroyed first.
    NoteShare::Hooks hooks()
    {
        NoteShare::Hooks h;
        h.material = [this] { return m_material; };
        h.notice = [this](const QString &text) { m_notices.append(text); };
        h.openUrl = [this](const QUrl &url) {
            m_opened.append(url);
            return m_openSucceeds;
        };
        return h;
    }

    // The shared sample document under another title. Passing std::nullopt gives a document with
    // no title at all, which is a different case from leaving the argument out and getting the
    // hostile one.
    NoteDocument document(const std::optional<QString> &title = hostileTitle)
    {
        NoteDocument d = sample();
        d.header.title = title;
        return d;
    }

    // Runs an event loop until the export coroutine has finished, so when this returns the file
    // and the notices can be checked without polling.
    bool exportNow(FileKind kind, const QString &path) { return QCoro::waitFor(m_share->exportTo(kind, path)); }

    // A folder on PATH (alone) that holds a stand-in xdg-email, or none.
    QString installMailer(bool present)
    {
        // The flag becomes 1 or 0, giving "bin-1" and "bin-0". With separate folders, a script
        // installed by an earlier test can't turn up in the folder meant to have none.
        const QString bin = m_dir.filePath(u"bin-%1"_s.arg(present));
        QDir().mkpath(bin);
        if (present) {
            QFile script(bin + u"/xdg-email"_s);
            // An empty result tells the caller that the script could not be written; PATH is still
            // untouched at that point.
            if (!script.open(QIODevice::WriteOnly))
                return {};
            // Each argument as it arrived, NUL-terminated; written last under its final name.
            // PATH holds only this folder, so the script names its tools in full.
            script.write("#!/bin/sh\nout='" + QFile::encodeName(bin) + "/args'\n"
                         "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$out.tmp\"\n/bin/mv \"$out.tmp\" \"$out\"\n");
            // Closing writes out the buffered text and gives up the write handle. Linux refuses to
            // execute a file that is still open for writing.
            script.close();
            // A newly created file has no execute permission, and without it the script could not
            // be started as a program.
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // Replaces PATH for the whole process instead of adding to it, so an xdg-email installed
        // on the machine running the tests is not found. cleanup() undoes this.
        qputenv("PATH", QFile::encodeName(bin));
        return bin;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Has to be saved here, before a test calls installMailer().
        m_path = qgetenv("PATH");
    }

    // Starts each test, and each row of a data-driven one, from English, a complete set of
    // material, empty logs and an opener that succeeds. Clearing the clipboard keeps a copy test
    // from passing on text left by the one before.
    void init()
    {
        Lang::setCurrent(UILang::en);
        m_material = {recording(), document(), transcript()};
        m_notices.clear();
        m_opened.clear();
        m_openSucceeds = true;
        m_share = std::make_unique<NoteShare>(hooks());
        QGuiApplication::clipboard()->clear();
    }

    void cleanup()
    {
        m_share.reset();
        // Qt Test calls cleanup() after a failed test as well, so a test that stops early can't
        // leave later ones with a PATH on which the checking tools are missing.
        qputenv("PATH", m_path);
        Lang::setCurrent(UILang::ko);
    }

    void suggestedName_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<std::optional<QString>>("title");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("name");
        // Fixes the column types in one place. The kind travels as an int, and the test function
        // casts it back.
        const auto row = [](const char *name, FileKind kind, std::optional<QString> title, bool english,
                            const QString &expected) {
            QTest::newRow(name) << int(kind) << title << english << expected;
        };
        row("plain", FileKind::pdf, u"Weekly sync"_s, true, u"Weekly sync.pdf"_s);
        row("transcript English", FileKind::transcript, u"Weekly sync"_s, true, u"Weekly sync transcript.txt"_s);
        row("transcript Korean", FileKind::transcript, u"주간 회의"_s, false, u"주간 회의 전사.txt"_s);
        row("no title", FileKind::markdown, std::nullopt, true, u"문서.md"_s);
        row("slash and colon", FileKind::word, u"a/b:c"_s, true, u"a b c.docx"_s);
        // Each control character turns into one space and runs are not collapsed: NUL gives the
        // single space after "a", the next two give the double space before "c". The space from
        // the last one ends the name and is trimmed.
        row("NUL and controls", FileKind::text, u"a\u0000b\u0001\u001bc\u007f"_s, true, u"a b  c.txt"_s);
        row("line breaks", FileKind::html, u"one\ntwo\r\nthree"_s, true, u"one two  three.html"_s);
        row("leading dots", FileKind::markdown, u"..hidden"_s, true, u"hidden.md"_s);
        // Slashes become spaces first, giving ".. .. etc passwd"; the dots and spaces at the front
        // are then dropped, so nothing is left that could climb out of the folder.
        row("path climb", FileKind::markdown, u"../../etc/passwd"_s, true, u"etc passwd.md"_s);
        row("dots only", FileKind::pdf, u". . ."_s, true, u"문서.pdf"_s);
        row("blank", FileKind::transcript, u" \t "_s, false, u"문서 전사.txt"_s);
        // Slashes, double quotes, colons and control characters each become a space, while $,
        // parentheses, backquotes and single quotes stay: they are legal in a file name. A quote
        // next to a space therefore leaves two spaces, as after 주간.
        row("hostile", FileKind::markdown, hostileTitle, true, u"주간  회의 2024  $(touch PWNED) `id` 'q'  끝.md"_s);
        // The limit counts the title without the extension. 80 of these characters take 240 bytes
        // in UTF-8, 244 with ".txt".
        row("80 characters", FileKind::text, QString(100, u'가'), true, QString(80, u'가') + u".txt"_s);
    }

    void suggestedName()
    {
        QFETCH(int, kind);
        QFETCH(std::optional<QString>, title);
        QFETCH(bool, english);
        QFETCH(QString, name);
        // The language has to be set before the name is asked for, because the word added for a
        // transcript depends on it.
        Lang::setCurrent(english ? UILang::en : UILang::ko);
        QCOMPARE(FileKinds::suggestedName(FileKind(kind), title), name);
    }

    // Many-byte characters: the name fits the file system's limit, cut between characters.
    void longNameFitsInBytes()
    {
        // Four emoji of 4 bytes and three joiners of 3 bytes make the 25. Eighty of them are 2000
        // bytes, so here the byte limit cuts the name, not the limit of 80 characters.
        const QString family = u"👨‍👩‍👧‍👦"_s; // one character of 25 bytes
        const QString name = FileKinds::suggestedName(FileKind::transcript, family.repeated(80));
        QVERIFY(name.toUtf8().size() <= FileKinds::maxNameBytes);
        QVERIFY(name.endsWith(u" transcript.txt"_s));
        // " transcript.txt" is 15 characters long, so this leaves just the shortened title.
        const QString stem = name.chopped(15);
        QVERIFY(!stem.isEmpty());
        // The division rounds down, so a family cut in the middle would leave the stem longer than
        // the whole families rebuilt here, and the comparison would fail.
        QCOMPARE(stem, family.repeated(stem.size() / family.size()));
        // And such a file can really be made.
        QFile file(m_dir.filePath(name));
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    }

    void fileKinds()
    {
        QCOMPARE(FileKinds::all().size(), 6);
        // Raw values go to and from the views as strings, so each has to lead back to its own
        // kind. The match is exact: "PDF" in capitals is no kind.
        for (FileKind kind : FileKinds::all())
            QCOMPARE(FileKinds::fromRaw(FileKinds::rawValue(kind)), kind);
        QCOMPARE(FileKinds::fromRaw(u"PDF"_s), std::nullopt);
        QCOMPARE(FileKinds::fromRaw(QString()), std::nullopt);
        QCOMPARE(FileKinds::label(FileKind::transcript), u"Full transcript (.txt)"_s);
        // The menus' lists, as the views read them.
        const QVariantList menu = m_share->fileKinds();
        QCOMPARE(menu.size(), 6);
        QCOMPARE(menu.last().toMap(), (QVariantMap{{u"kind"_s, u"transcript"_s},
                                                   {u"label"_s, u"Full transcript (.txt)"_s},
                                                   {u"extension"_s, u"txt"_s}}));
        const QVariantList copies = m_share->copyFormats();
        QCOMPARE(copies.size(), 3);
        QCOMPARE(copies[1].toMap(), (QVariantMap{{u"format"_s, u"markdown"_s}, {u"label"_s, u"Markdown"_s}}));
        Lang::setCurrent(UILang::ko);
        QCOMPARE(FileKinds::label(FileKind::markdown), u"마크다운(.md)"_s);
    }

    void savePath_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QUrl>("file");
        QTest::addColumn<QString>("path");
        const auto local = [](const QString &path) { return QUrl::fromLocalFile(path); };
        QTest::newRow("as chosen") << int(FileKind::markdown) << local(u"/tmp/a b.md"_s) << u"/tmp/a b.md"_s;
        QTest::newRow("typed without extension") << int(FileKind::markdown) << local(u"/tmp/notes"_s)
                                                 << u"/tmp/notes.md"_s;
        QTest::newRow("transcript gets txt") << int(FileKind::transcript) << local(u"/tmp/회의"_s) << u"/tmp/회의.txt"_s;
        // The user's own extension stays, even another kind's.
        QTest::newRow("own extension stays") << int(FileKind::pdf) << local(u"/tmp/x.txt"_s) << u"/tmp/x.txt"_s;
        // What follows the last dot here is "2 plan", which must not be taken for an extension, or
        // the file would be saved without .docx.
        QTest::newRow("dot in words is no extension") << int(FileKind::word) << local(u"/tmp/v1.2 plan"_s)
                                                      << u"/tmp/v1.2 plan.docx"_s;
        // The leading dot only marks a hidden file. If it counted as the start of an extension,
        // .html would not be added.
        QTest::newRow("hidden name") << int(FileKind::html) << local(u"/tmp/.notes"_s) << u"/tmp/.notes.html"_s;
        // From here on the rows have no usable local file name, and an empty path is the answer
        // that says so.
        QTest::newRow("not local") << int(FileKind::text) << QUrl(u"https://example.com/a.txt"_s) << QString();
        QTest::newRow("empty") << int(FileKind::text) << QUrl() << QString();
        QTest::newRow("a folder") << int(FileKind::text) << local(u"/tmp/"_s) << QString();
    }

    void savePath()
    {
        QFETCH(int, kind);
        QFETCH(QUrl, file);
        QFETCH(QString, path);
        QCOMPARE(FileKinds::savePath(FileKind(kind), file), path);
    }

    // What the save dialog is given: the kind's name and filter in the UI
    // language, the suggested name in the export folder, which follows the last
    // export; nothing for a kind the note lacks.
    void saveDialog()
    {
        QVariantMap offer = m_share->saveDialog(u"transcript"_s).toMap();
        QCOMPARE(offer.value(u"title"_s).toString(), u"Export: Full transcript (.txt)"_s);
        QCOMPARE(offer.value(u"filters"_s).toStringList(), QStringList{u"Transcript (*.txt)"_s});
        QCOMPARE(offer.value(u"suffix"_s).toString(), u"txt"_s);
        QCOMPARE(offer.value(u"file"_s).toUrl().fileName(), u"녹음 제목 transcript.txt"_s);
        // Before anything was exported the folder must still be one that exists, since the dialog
        // opens in it.
        QVERIFY(QFileInfo(offer.value(u"folder"_s).toUrl().toLocalFile()).isDir());
        Lang::setCurrent(UILang::ko);
        QCOMPARE(m_share->saveDialog(u"markdown"_s).toMap().value(u"filters"_s).toStringList(), QStringList{u"마크다운 (*.md)"_s});

        const QString dir = m_dir.filePath(u"chosen"_s);
        QVERIFY(QDir().mkpath(dir));
        // saveAs() gives no task to wait for, so the file is polled for. The name is typed without
        // an extension and arrives as minutes.md.
        m_share->saveAs(u"markdown"_s, QUrl::fromLocalFile(dir + u"/minutes"_s));
        QTRY_VERIFY(QFile::exists(dir + u"/minutes.md"_s));
        offer = m_share->saveDialog(u"pdf"_s).toMap();
        QCOMPARE(offer.value(u"folder"_s).toUrl(), QUrl::fromLocalFile(dir));
        QCOMPARE(offer.value(u"file"_s).toUrl(), QUrl::fromLocalFile(dir + u'/' + m_share->suggestedName(u"pdf"_s)));

        // A place that is no file: said, nothing written.
        m_share->saveAs(u"markdown"_s, QUrl(u"https://example.com/x.md"_s));
        // The count of one also proves that the successful save above said nothing. The text is
        // Korean because the language was switched earlier in this test.
        QCOMPARE(m_notices.size(), 1);
        QVERIFY2(m_notices[0].startsWith(u"파일을 저장하지 못했습니다: "_s), qPrintable(m_notices[0]));

        // A document kind can't be offered without a document, and an unknown kind never can. Both
        // answer with an invalid QVariant, not with an empty map.
        m_material.document.reset();
        QCOMPARE(m_share->saveDialog(u"pdf"_s), QVariant());
        QCOMPARE(m_share->saveDialog(u"nonsense"_s), QVariant());
    }

    // Every kind, under the name made from the hostile title, read back by a program
    // we did not write; the dates are in the Korean form with an English UI.
    void exportsEveryKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("expected");
        const QStringList document{u"보고서 작성"_s, u"A안 채택"_s, u"6월 11일"_s};
        // The two tags come from the converter in readBack(); the exported file itself is
        // markdown.
        QTest::newRow("markdown") << int(FileKind::markdown) << (document + QStringList{u"<h1>"_s, u"<table>"_s});
        QTest::newRow("text") << int(FileKind::text) << document;
        QTest::newRow("html") << int(FileKind::html) << document;
        QTest::newRow("word") << int(FileKind::word) << document;
        QTest::newRow("pdf") << int(FileKind::pdf) << QStringList{u"보고서 작성"_s, u"6월 11일"_s};
        QTest::newRow("transcript") << int(FileKind::transcript)
                                    << QStringList{u"00:00 김철수: 안녕하세요 & <반갑습니다>"_s, u"01:05"_s};
    }

    void exportsEveryKind()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, expected);
        // A folder of its own for each kind, so the listing below can demand exactly one file.
        // Hidden files are listed too, which would expose a temporary file left behind.
        const QString dir = m_dir.filePath(u"out-"_s + FileKinds::rawValue(FileKind(kind)));
        QVERIFY(QDir().mkpath(dir));
        const QString name = m_share->suggestedName(FileKinds::rawValue(FileKind(kind)));
        QVERIFY(!name.isEmpty());
        const QString path = QDir(dir).filePath(name);
        QVERIFY(exportNow(FileKind(kind), path));
        QCOMPARE(m_notices, QStringList());
        // The one file landed in the chosen folder, under the name offered.
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{name});
        const QString text = readBack(FileKind(kind), path);
        for (const QString &piece : expected)
            QVERIFY2(text.contains(piece), qPrintable(piece + u" not in: "_s + text.left(2000)));
        // If the title ever reached a shell, its $(touch PWNED) would create this file in the
        // working directory.
        QVERIFY(!QFile::exists(u"PWNED"_s));
    }

    // A reader that has the old file open keeps reading the old file whole.
    void textExportReplacesAtomically()
    {
        const QString path = m_dir.filePath(u"atomic.md"_s);
        // 13 bytes a thousand times, 13000 in all, so a partly overwritten file would be easy to
        // tell from the old one.
        const QByteArray old = QByteArray("old contents\n").repeated(1000);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        // Opened before the export but read after it. Writing into the existing file would change
        // what this handle sees; putting a new file in its place does not.
        QFile reader(path);
        QVERIFY(reader.open(QIODevice::ReadOnly));
        const ino_t before = inode(path);
        QVERIFY(exportNow(FileKind::markdown, path));
        QCOMPARE(reader.readAll(), old);
        // The reader still holds the old file, so its inode number can't be given to the new file,
        // and a different number is proof of a replacement.
        QVERIFY(inode(path) != before);
        QFile now(path);
        QVERIFY(now.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(now.readAll()).contains(u"보고서 작성"_s));
        QCOMPARE(QDir(m_dir.path()).entryList({u"atomic*"_s}, QDir::Files | QDir::Hidden), QStringList{u"atomic.md"_s});
    }

    void exportFailureIsTheNotice_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("text") << int(FileKind::text);
        QTest::newRow("word") << int(FileKind::word);
        QTest::newRow("pdf") << int(FileKind::pdf);
    }

    void exportFailureIsTheNotice()
    {
        QFETCH(int, kind);
        // The parent folder doesn't exist, so the file can't be created whatever its kind.
        QVERIFY(!exportNow(FileKind(kind), m_dir.filePath(u"no such folder/file"_s)));
        QCOMPARE(m_notices.size(), 1);
        // The fixed opening is 24 characters long; anything beyond it is the reason, which must
        // not be missing.
        QVERIFY2(m_notices[0].startsWith(u"Couldn't save the file: "_s) && m_notices[0].size() > 24,
                 qPrintable(m_notices[0]));
    }

    // Only what is loaded can be exported: the transcript without a document, never
    // a document kind; nothing is said when there is nothing.
    void exportNeedsItsMaterial()
    {
        m_material.document.reset();
        QCOMPARE(m_share->suggestedName(u"pdf"_s), QString());
        QVERIFY(!exportNow(FileKind::pdf, m_dir.filePath(u"none.pdf"_s)));
        QVERIFY(!QFile::exists(m_dir.filePath(u"none.pdf"_s)));
        // The name comes from the recording's title, so it is available with no document loaded.
        QCOMPARE(m_share->suggestedName(u"transcript"_s), u"녹음 제목 transcript.txt"_s);
        QVERIFY(exportNow(FileKind::transcript, m_dir.filePath(u"only.txt"_s)));
        m_material.transcript.reset();
        QVERIFY(!exportNow(FileKind::transcript, m_dir.filePath(u"none.txt"_s)));
        QVERIFY(!QFile::exists(m_dir.filePath(u"none.txt"_s)));
        QCOMPARE(m_notices, QStringList());
    }

    void copiesDocument_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("html");
        QTest::newRow("text") << u"text"_s << u"Copied the document as Text."_s << false;
        QTest::newRow("markdown") << u"markdown"_s << u"Copied the document as Markdown."_s << false;
        QTest::newRow("html") << u"html"_s << u"Copied the document as HTML."_s << true;
    }

    void copiesDocument()
    {
        QFETCH(QString, format);
        QFETCH(QString, notice);
        QFETCH(bool, html);
        m_share->copyDocument(format);
        QCOMPARE(m_notices, QStringList{notice});
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data);
        const QString date = NoteShare::dateTextOf(recording());
        // Checks the date itself first. Otherwise an empty one would go unnoticed, because the
        // expected texts below are built from the same value.
        QVERIFY(date.contains(u"6월 11일"_s));
        const NoteDocument d = document();
        // The HTML format also puts plain text on the clipboard, for programs that can't paste
        // HTML, and that text is the plain export, not the markdown.
        const QString plain = format == u"markdown"_s ? DocExport::markdown(d, date) : DocExport::text(d, date);
        QCOMPARE(data->text(), plain);
        QCOMPARE(data->hasHtml(), html);
        if (html)
            QCOMPARE(data->html(), DocExport::html(d, date, false));
    }

    void copiesTranscript()
    {
        m_share->copyTranscript();
        QCOMPARE(QGuiApplication::clipboard()->text(), DocExport::transcriptText(transcript()));
        QCOMPARE(m_notices, QStringList{u"Copied the transcript."_s});
        m_notices.clear();
        // With nothing loaded both copy calls do nothing and stay silent, so no notice claims a
        // copy that was not made.
        m_material = {};
        m_share->copyTranscript();
        m_share->copyDocument(u"text"_s);
        QCOMPARE(m_notices, QStringList());
    }

    // xdg-email gets the hostile subject and the body exactly, as separate
    // arguments; nothing passes through a shell.
    void mailThroughXdgEmail()
    {
        const QString bin = installMailer(true);
        QVERIFY(!bin.isEmpty());
        m_share->emailDocument();
        // The script renames its output into place as its last step, so once this file exists it
        // is complete.
        QTRY_VERIFY(QFile::exists(bin + u"/args"_s));
        QFile file(bin + u"/args"_s);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // An argument can't contain NUL, so splitting there is exact even for a subject with a
        // line break. The last argument ends in NUL as well, which leaves one empty piece to
        // remove.
        QList<QByteArray> raw = file.readAll().split('\0');
        QCOMPARE(raw.takeLast(), QByteArray());
        QStringList args;
        for (const QByteArray &arg : raw)
            args.append(QString::fromUtf8(arg));
        const QString body = DocExport::text(document(), NoteShare::dateTextOf(recording()));
        QCOMPARE(args.size(), 6);
        QCOMPARE(args.mid(0, 4), (QStringList{u"--subject"_s, hostileTitle, u"--body"_s, body}));
        QCOMPARE(args[4], u"--attach"_s);
        // The attachment has to be on disk still after emailDocument() has returned, because the
        // mail program reads it in its own time.
        QFile attachment(args[5]);
        QVERIFY(attachment.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(attachment.readAll()), body);
        QCOMPARE(m_notices, QStringList());
        // The mailto: address is the way out when there is no xdg-email; using both would open two
        // messages.
        QCOMPARE(m_opened, QList<QUrl>());
        QVERIFY(!QFile::exists(u"PWNED"_s) && !QFile::exists(bin + u"/PWNED"_s));
    }

    // Without xdg-email: a mailto: address whose every part is percent-encoded.
    void mailThroughMailto()
    {
        installMailer(false);
        m_share->emailDocument();
        QCOMPARE(m_notices, QStringList());
        QCOMPARE(m_opened.size(), 1);
        const QByteArray encoded = m_opened[0].toEncoded();
        QVERIFY(encoded.startsWith("mailto:?subject="));
        // "mailto:?" is 8 characters. Exactly two parts means that no & from the title or the
        // document got through unescaped.
        const QList<QByteArray> parts = encoded.mid(8).split('&');
        QCOMPARE(parts.size(), 2);
        QVERIFY(parts[0].startsWith("subject=") && parts[1].startsWith("body="));
        for (const QByteArray &part : parts) {
            const QByteArray value = part.mid(part.indexOf('=') + 1);
            // Only unreserved characters and escapes remain: nothing a launcher or
            // mail program could read as a separator, a fragment or a space.
            for (char c : value)
                QVERIFY2(QByteArray("-._~%").contains(c) || QChar::isLetterOrNumber(uchar(c)),
                         qPrintable(u"raw character %1"_s.arg(QChar(c))));
        }
        QCOMPARE(QUrl::fromPercentEncoding(parts[0].mid(8)), hostileTitle);
        // Line breaks in a mailto: body are written as CRLF, so the expected text is converted
        // before comparing. The subject keeps its bare line feed.
        QString body = DocExport::text(document(), NoteShare::dateTextOf(recording()));
        QCOMPARE(QUrl::fromPercentEncoding(parts[1].mid(5)), body.replace(u"\n"_s, u"\r\n"_s));
    }

    // A body too long for an address goes to the clipboard, and the notice says so.
    void longBodyGoesToClipboard()
    {
        installMailer(false);
        // Each of the 20000 characters is 3 bytes in UTF-8 and each byte becomes 3 characters when
        // escaped, so this one item alone would add 180000 bytes to the address.
        NoteDocument d = document(u"긴 문서"_s);
        (*d.sections)[0].items->first().text = QString(20000, u'가');
        m_material.document = d;
        m_share->emailDocument();
        QCOMPARE(m_opened.size(), 1);
        QVERIFY(m_opened[0].toEncoded().size() <= NoteShare::maxMailUrlBytes);
        // The body is left out whole, not cut short, while the subject still travels in the
        // address.
        QVERIFY(!m_opened[0].toEncoded().contains("body="));
        QCOMPARE(QUrlQuery(m_opened[0]).queryItemValue(u"subject"_s, QUrl::FullyDecoded), u"긴 문서"_s);
        QCOMPARE(QGuiApplication::clipboard()->text(), DocExport::text(d, NoteShare::dateTextOf(recording())));
        QCOMPARE(m_notices.size(), 1);
        QVERIFY(m_notices[0].contains(u"clipboard"_s));
    }

    void mailFailures()
    {
        installMailer(false);
        // No document: nothing is opened, and the notice does not blame the mail app.
        m_material.document.reset();
        m_share->emailDocument();
        QCOMPARE(m_opened.size(), 0);
        QCOMPARE(m_notices, QStringList{u"There's no document to send yet."_s});

        // A document without a title, and no handler for mailto:.
        m_notices.clear();
        m_material.document = document(std::nullopt);
        // The address is still tried once, and the refusal turns into the notice. The untitled
        // document gets a subject in the UI language.
        m_openSucceeds = false;
        m_share->emailDocument();
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(QUrlQuery(m_opened[0]).queryItemValue(u"subject"_s, QUrl::FullyDecoded), u"Document"_s);
        QCOMPARE(m_notices, QStringList{u"Couldn't open the Mail app."_s});
    }
};

OSTREL_TEST(NoteShareTest)
#include "NoteShareTest.moc"
