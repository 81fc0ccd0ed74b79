#pragma once

#include "documents/DocExport.h"
#include "model/share/FileKind.h"
#include "records/DocumentRecords.h"
#include "records/LibraryRecords.h"
#include "records/TranscriptRecords.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QClipboard;
class QTemporaryDir;
class QThreadPool;

// The open note leaving the program: exported to a file the user chose, copied to
// the clipboard, or handed to the mail program. The text comes from the document
// renderers (DocExport) and file writers (DocFiles); the dates they print are the
// Korean form whatever the UI language, as the renderers' own words are Korean.
//
// Main thread only. Files are written on the given pool; text files replace the
// chosen file atomically, as the Word and PDF writers do.
class NoteShare : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by AppModel")

public:
    // What the open note holds; each part absent until loaded.
    struct Material
    {
        std::optional<Recording> recording;
        std::optional<NoteDocument> document;
        std::optional<Transcript> transcript;
    };

    struct Hooks
    {
        std::function<Material()> material;
        // Shows a one-line notice.
        std::function<void(const QString &)> notice;
        // Opens an address with the desktop's handler (QDesktopServices::openUrl
        // when not given); false when nothing could open it.
        std::function<bool(const QUrl &)> openUrl;
        // Starts a program with an argument list, detached (QProcess::startDetached
        // when not given); false when it could not be started.
        std::function<bool(const QString &program, const QStringList &arguments)> startProgram;
    };

    // The longest mailto: address handed to the mail program, in bytes. Desktop
    // launchers pass it on as one command-line argument, which Linux caps at
    // 128 KiB; half of that leaves room for their own wrapping. Korean text takes
    // 9 bytes a syllable once percent-encoded, so this is about 7000 syllables.
    static constexpr qsizetype maxMailUrlBytes = 64 * 1024;

    // `clipboard`: the application's when null. `pool`: its own when null.
    NoteShare(Hooks hooks, QClipboard *clipboard = nullptr, QThreadPool *pool = nullptr, QObject *parent = nullptr);
    ~NoteShare() override;

    // The export menu's choices, in order: {kind, label, extension}; and the copy
    // menu's: {format, label}. Labels in the UI language of the moment. Fixed
    // choices read when a menu opens, so plain lists rather than list models.
    Q_INVOKABLE QVariantList fileKinds() const;
    Q_INVOKABLE QVariantList copyFormats() const;

    // The name to offer in the save dialog for this kind, from the open note's
    // title; empty when the note has nothing of that kind to export.
    Q_INVOKABLE QString suggestedName(const QString &kind) const;
    // Writes the open note's document (or transcript) as `kind` to `path`. Nothing
    // happens without the material; a failure becomes the notice.
    Q_INVOKABLE void exportFile(const QString &kind, const QString &path);
    // What the save dialog offers for this kind: {title, file (the suggested name
    // in the export folder), folder, filters, suffix}; empty when there is nothing
    // of that kind to export. (A map in a QVariant: the views read it untyped.)
    // The open note's material is taken now: the dialog's answer writes it.
    Q_INVOKABLE QVariant saveDialog(const QString &kind);
    // The note panel's export menu: the window that owns the save dialog answers
    // `exportAsked` by asking for the path, then calls saveAs.
    Q_INVOKABLE void askExport(const QString &kind) { Q_EMIT exportAsked(kind); }
    // The save dialog's answer: writes `kind` of the note the dialog was opened
    // for (the open note's without a dialog) to the chosen file (the extension
    // added when the name has none); later dialogs start in its folder. Without
    // anything to write, the notice says so.
    Q_INVOKABLE void saveAs(const QString &kind, const QUrl &file);
    QCoro::Task<bool> exportTo(FileKind kind, QString path);

    Q_INVOKABLE void copyDocument(const QString &format);
    void copyDocumentAs(ExportFormat format);
    Q_INVOKABLE void copyTranscript();

    // A new message with the document as its text: `xdg-email` when installed (the
    // text also attached as a file), else a mailto: address. A text too long for
    // the address goes to the clipboard instead, and the notice says so.
    Q_INVOKABLE void emailDocument();

    // The mailto: address of a message, every part percent-encoded, line breaks as CRLF.
    static QUrl mailtoUrl(const QString &subject, const std::optional<QString> &body);

    // The date line the renderers print for a recording: Korean form, empty without a start.
    static QString dateTextOf(const std::optional<Recording> &recording);

Q_SIGNALS:
    void exportAsked(const QString &kind);

private:
    struct Offer
    {
        QString kind;
        Material material;
    };

    static QString nameFor(const QString &kind, const Material &material);
    QCoro::Task<bool> write(FileKind kind, Material material, QString path);
    void putOnClipboard(const QString &text, const std::optional<QString> &html = std::nullopt);
    // Writes the mail attachment; empty when it could not be written.
    QString writeAttachment(const QString &title, const QString &text);

    Hooks m_hooks;
    QClipboard *m_clipboard = nullptr;
    QThreadPool *m_pool = nullptr;
    std::unique_ptr<QThreadPool> m_ownPool;
    std::unique_ptr<QTemporaryDir> m_mailDir; // attachments live as long as the program
    QString m_exportFolder; // where the last export went; the documents folder before
    std::optional<Offer> m_offered; // what the open save dialog writes
};
