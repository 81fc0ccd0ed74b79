/*
 * Sends the open note out as files, clipboard contents or a mail draft. Each action takes one
 * snapshot from the material hook and works from that copy, so a change of note halfway cannot mix
 * two notes. Exports go through write(), which renders and writes on a pool thread and comes back
 * to the main thread to report; copying and mailing render on the calling thread. saveDialog
 * leaves an offer holding the note's material, and the next saveAs with a usable path consumes it.
 * Failures reach the user through the notice hook.
 */
#include "model/share/NoteShare.h"

#include "texts/TimeTexts.h"
#include "documents/DocFiles.h"
#include "text/Lang.h"

#include <QClipboard>
#include <QCoroFuture>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtConcurrent>

#include <utility>

namespace {

// Ends in a colon and a space because callers append the reason to it.
QString saveFailed()
{
    return T(QStringLiteral("파일을 저장하지 못했습니다: "), QStringLiteral("Couldn't save the file: "));
}

QString mailFailed()
{
    return T(QStringLiteral("메일 앱을 열지 못했습니다."), QStringLiteral("Couldn't open the Mail app."));
}

QString nothingToMail()
{
    return T(QStringLiteral("메일로 보낼 문서가 아직 없습니다."), QStringLiteral("There's no document to send yet."));
}

QString bodyOnClipboard()
{
    return T(QStringLiteral("문서가 너무 길어 메일 본문에 넣지 못해 클립보드에 복사했습니다. 새 메일에 붙여 넣으세요."),
             QStringLiteral("The document is too long for the message body, so it was copied to the clipboard. "
                            "Paste it into the new message."));
}

// Replaces `path` whole, through a temporary file renamed over it: a reader never
// sees half a file, and a failed write leaves the old file as it was.
std::optional<QString> writeTextFile(const QString &path, const QString &text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    const QByteArray bytes = text.toUtf8();
    // write() gives -1 on an error, so comparing with the size catches an error and a short write
    // alike.
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    // The rename onto `path` happens here, so some failures show up only now, after every write
    // succeeded.
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

// Brings the Word and PDF writers to the convention of writeTextFile: no value means success, a
// value is the error text.
std::optional<QString> failureOf(const DocFileResult &result)
{
    if (result.ok())
        return std::nullopt;
    return result.error().message();
}

// The writing of one export, run on a worker thread; the error's message when it failed.
std::optional<QString> writeExport(FileKind kind, const NoteShare::Material &material, const QString &dateText,
                                   const QString &path)
{
    // The optionals are dereferenced unchecked: write() has already refused a transcript export
    // without a transcript and any other kind without a document.
    switch (kind) {
    case FileKind::transcript:
        return writeTextFile(path, DocExport::transcriptText(*material.transcript));
    case FileKind::markdown:
        return writeTextFile(path, DocExport::markdown(*material.document, dateText));
    case FileKind::text:
        return writeTextFile(path, DocExport::text(*material.document, dateText));
    case FileKind::html:
        return writeTextFile(path, DocExport::html(*material.document, dateText, true));
    case FileKind::word:
        // Word and PDF are both built from the same HTML as the html export, so a change to that
        // rendering shows in all three.
        return failureOf(DocFiles::writeWord(DocExport::html(*material.document, dateText, true), path));
    case FileKind::pdf:
        return failureOf(DocFiles::writePDF(DocExport::html(*material.document, dateText, true), path));
    }
    return std::nullopt;
}

} // namespace

// Only `material` and `notice` must be given. The other hooks, the clipboard and the pool get
// working defaults here, so later code calls them without testing for null.
NoteShare::NoteShare(Hooks hooks, QClipboard *clipboard, QThreadPool *pool, QObject *parent)
    : QObject(parent), m_hooks(std::move(hooks)), m_clipboard(clipboard), m_pool(pool)
{
    Q_ASSERT(m_hooks.material && m_hooks.notice);
    if (!m_clipboard)
        m_clipboard = QGuiApplication::clipboard();
    if (!m_hooks.openUrl)
        m_hooks.openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    if (!m_hooks.startProgram)
        m_hooks.startProgram = [](const QString &program, const QStringList &arguments) {
            return QProcess::startDetached(program, arguments);
        };
    if (!m_pool) {
        m_ownPool = std::make_unique<QThreadPool>();
        // One thread makes exports run one after another, in the order they were asked for.
        m_ownPool->setMaxThreadCount(1);
        m_pool = m_ownPool.get();
    }
}

NoteShare::~NoteShare()
{
    // Lets exports already started finish writing. Only the pool made here is waited for; a pool
    // passed in belongs to the caller.
    if (m_ownPool)
        m_ownPool->waitForDone();
}

QString NoteShare::dateTextOf(const std::optional<Recording> &recording)
{
    return recording ? dateText(recording->startedAt, true) : QString();
}

QVariantList NoteShare::fileKinds() const
{
    QVariantList out;
    for (FileKind kind : FileKinds::all())
        out.append(QVariantMap{{QStringLiteral("kind"), FileKinds::rawValue(kind)},
                               {QStringLiteral("label"), FileKinds::label(kind)},
                               {QStringLiteral("extension"), FileKinds::extension(kind)}});
    return out;
}

QVariantList NoteShare::copyFormats() const
{
    QVariantList out;
    for (ExportFormat format : allExportFormats())
        out.append(QVariantMap{{QStringLiteral("format"), rawValue(format)}, {QStringLiteral("label"), label(format)}});
    return out;
}

QString NoteShare::suggestedName(const QString &kind) const
{
    return nameFor(kind, m_hooks.material());
}

// A transcript is named after the recording's title, the other kinds after the document's own
// title. An unknown kind or missing material gives an empty name, which saveDialog takes to mean
// there is nothing to export.
QString NoteShare::nameFor(const QString &kind, const Material &material)
{
    const std::optional<FileKind> fileKind = FileKinds::fromRaw(kind);
    if (!fileKind)
        return {};
    if (*fileKind == FileKind::transcript) {
        if (!material.transcript)
            return {};
        return FileKinds::suggestedName(*fileKind, material.recording ? material.recording->title : std::nullopt);
    }
    if (!material.document)
        return {};
    return FileKinds::suggestedName(*fileKind, material.document->header.title);
}

void NoteShare::exportFile(const QString &kind, const QString &path)
{
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle. An unknown kind is ignored.
    if (const std::optional<FileKind> fileKind = FileKinds::fromRaw(kind))
        exportTo(*fileKind, path);
}

QVariant NoteShare::saveDialog(const QString &kind)
{
    const std::optional<FileKind> fileKind = FileKinds::fromRaw(kind);
    const Material material = m_hooks.material();
    const QString name = nameFor(kind, material);
    if (!fileKind || name.isEmpty())
        return {};
    // The dialog writes the note it was opened for, whatever is open when it is accepted.
    m_offered = Offer{kind, material};
    // Tries the folder of the last export, then the documents folder, then home. The directory
    // test matters because the remembered folder may have been deleted or unmounted since.
    QString folder = m_exportFolder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    const QString title = T(QStringLiteral("내보내기: "), QStringLiteral("Export: ")) + FileKinds::label(*fileKind);
    return QVariantMap{{QStringLiteral("title"), title},
                       {QStringLiteral("file"), QUrl::fromLocalFile(QDir(folder).filePath(name))},
                       {QStringLiteral("folder"), QUrl::fromLocalFile(folder)},
                       {QStringLiteral("filters"), QStringList{FileKinds::nameFilter(*fileKind)}},
                       {QStringLiteral("suffix"), FileKinds::extension(*fileKind)}};
}

void NoteShare::saveAs(const QString &kind, const QUrl &file)
{
    const std::optional<FileKind> fileKind = FileKinds::fromRaw(kind);
    if (!fileKind)
        return;
    const QString path = FileKinds::savePath(*fileKind, file);
    if (path.isEmpty()) {
        m_hooks.notice(saveFailed() + T(QStringLiteral("이 컴퓨터의 파일이 아닙니다."), QStringLiteral("It isn't a file on this computer.")));
        return;
    }
    // Remembered before the write is tried, so a failed export still moves the starting folder of
    // later dialogs.
    m_exportFolder = QFileInfo(path).absolutePath();
    // Taken out as it is read, so an offer serves one answer only; a later saveAs without a dialog
    // falls back to the open note. An offer made for another kind is used up as well, but its
    // material is not written.
    const std::optional<Offer> offered = std::exchange(m_offered, std::nullopt);
    const Material material = offered && offered->kind == kind ? offered->material : m_hooks.material();
    // write() would return false without a word in this case, so the notice has to be given here.
    if (*fileKind == FileKind::transcript ? !material.transcript : !material.document) {
        m_hooks.notice(saveFailed()
                       + T(QStringLiteral("내보낼 내용이 없습니다."), QStringLiteral("There's nothing to export.")));
        return;
    }
    write(*fileKind, material, path);
}

QCoro::Task<bool> NoteShare::exportTo(FileKind kind, QString path)
{
    // Kept in a named variable rather than awaited as a temporary, for the reason given in
    // write().
    QCoro::Task<bool> run = write(kind, m_hooks.material(), std::move(path));
    co_return co_await run;
}

// Takes its arguments by value because the coroutine outlives the call that started it, and
// references would dangle after the first suspension. The result is true only when the file was
// written.
QCoro::Task<bool> NoteShare::write(FileKind kind, Material material, QString path)
{
    const QPointer<NoteShare> self(this);
    if (kind == FileKind::transcript ? !material.transcript : !material.document)
        co_return false;
    const QString date = dateTextOf(material.recording);
    // Captures copies and not `this`, so the worker stays valid even if this object is destroyed
    // while it runs.
    auto work = [kind, material, date, path] { return writeExport(kind, material, date, path); };
    // Made before the co_await: GCC 12 destroys a temporary of a co_await expression twice.
    QFuture<std::optional<QString>> writing = QtConcurrent::run(m_pool, std::move(work));
    const std::optional<QString> error = co_await writing;
    // The object may have been destroyed during the wait, so no member may be touched before this
    // test. The file itself may have been written all the same.
    if (!self)
        co_return false;
    if (error) {
        m_hooks.notice(saveFailed() + *error);
        co_return false;
    }
    co_return true;
}

void NoteShare::copyDocument(const QString &format)
{
    if (const std::optional<ExportFormat> exportFormat = exportFormatFromRaw(format))
        copyDocumentAs(*exportFormat);
}

// Without a document the clipboard keeps what it had and no notice appears.
void NoteShare::copyDocumentAs(ExportFormat format)
{
    const Material material = m_hooks.material();
    if (!material.document)
        return;
    const QString date = dateTextOf(material.recording);
    switch (format) {
    case ExportFormat::text:
        putOnClipboard(DocExport::text(*material.document, date));
        break;
    case ExportFormat::markdown:
        putOnClipboard(DocExport::markdown(*material.document, date));
        break;
    case ExportFormat::html:
        // Rich text travels together with a plain version, so programs that cannot paste HTML
        // still get the text.
        putOnClipboard(DocExport::text(*material.document, date), DocExport::html(*material.document, date, false));
        break;
    }
    const QString name = label(format);
    m_hooks.notice(T(QStringLiteral("문서를 ") + name + QStringLiteral("로 복사했습니다."),
                     QStringLiteral("Copied the document as ") + name + u'.'));
}

void NoteShare::copyTranscript()
{
    const Material material = m_hooks.material();
    if (!material.transcript)
        return;
    putOnClipboard(DocExport::transcriptText(*material.transcript));
    m_hooks.notice(T(QStringLiteral("전사를 복사했습니다."), QStringLiteral("Copied the transcript.")));
}

// Both forms go into one QMimeData, since a second setMimeData call would replace the first
// instead of adding to it.
void NoteShare::putOnClipboard(const QString &text, const std::optional<QString> &html)
{
    auto *data = new QMimeData;
    data->setText(text);
    if (html)
        data->setHtml(*html);
    // The clipboard takes ownership of `data`, so it must not be deleted here.
    m_clipboard->setMimeData(data);
}

QUrl NoteShare::mailtoUrl(const QString &subject, const std::optional<QString> &body)
{
    // Percent-encoding keeps characters of the subject from being read as address syntax: "A & B"
    // becomes "A%20%26%20B", so its ampersand cannot begin a new field.
    QByteArray encoded = "mailto:?subject=" + QUrl::toPercentEncoding(subject);
    if (body) {
        QString crlf = *body;
        // Everything is brought down to LF first, or an existing CRLF would end up as CR CR LF.
        // "a\r\nb\nc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
        crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
        encoded += "&body=" + QUrl::toPercentEncoding(crlf);
    }
    // The bytes are encoded already, so they are parsed as such; treating them as plain text could
    // encode the percent signs again.
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

// The folder is made on first use and then kept, because the detached mail program may read the
// file long after this returns. Deleting it right after the start could leave the message without
// its attachment.
QString NoteShare::writeAttachment(const QString &title, const QString &text)
{
    if (!m_mailDir) {
        m_mailDir = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("ostrel-mail-XXXXXX")));
        if (!m_mailDir->isValid()) {
            // Dropping the invalid folder lets the next mail try again.
            m_mailDir.reset();
            return {};
        }
    }
    // Titles that give the same file name share one path, so a later mail replaces the earlier
    // attachment.
    const QString path = QDir(m_mailDir->path()).filePath(FileKinds::suggestedName(FileKind::text, title));
    // writeTextFile returns a value when it failed, hence the seemingly reversed choice.
    return writeTextFile(path, text) ? QString() : path;
}

void NoteShare::emailDocument()
{
    const Material material = m_hooks.material();
    if (!material.document) {
        m_hooks.notice(nothingToMail());
        return;
    }
    const std::optional<QString> title = material.document->header.title;
    const QString subject = title && !title->isEmpty() ? *title : T(QStringLiteral("문서"), QStringLiteral("Document"));
    const QString body = DocExport::text(*material.document, dateTextOf(material.recording));
    // Measured on the finished address, because encoding multiplies the length. 7,000 Korean
    // syllables take 63,000 bytes and leave 2,536 of the 65,536 for the rest; 7,300 take 65,700
    // and are too long.
    const bool tooLong = mailtoUrl(subject, body).toEncoded().size() > maxMailUrlBytes;

    bool opened = false;
    const QString xdgEmail = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (!xdgEmail.isEmpty()) {
        QStringList arguments{QStringLiteral("--subject"), subject};
        if (!tooLong)
            arguments << QStringLiteral("--body") << body;
        // The whole document also travels as a file, so nothing is lost when the
        // body had to stay out or the mail program shortens it.
        const QString attachment = writeAttachment(subject, body);
        // A failed attachment does not stop the mail; the message just goes without it.
        if (!attachment.isEmpty())
            arguments << QStringLiteral("--attach") << attachment;
        opened = m_hooks.startProgram(xdgEmail, arguments);
    } else {
        opened = m_hooks.openUrl(mailtoUrl(subject, tooLong ? std::nullopt : std::optional<QString>(body)));
    }
    // Checked before the clipboard is touched, so a failed start does not overwrite what the user
    // had copied.
    if (!opened) {
        m_hooks.notice(mailFailed());
        return;
    }
    if (tooLong) {
        putOnClipboard(body);
        m_hooks.notice(bodyOnClipboard());
    }
}
