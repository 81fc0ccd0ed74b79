#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The one general sheet of the main window: which kind is open (SheetKind,
// None for none), its identity and its payload, a plain map whose "key" is the
// payload's identifier ("item-" / "seg-" / "spk-" / "regen-" follow it). A new
// identity replaces the open sheet, the same one keeps it (and its typing).
// Main thread only.
class SheetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by AppModel")

    Q_PROPERTY(int kind READ kind NOTIFY changed)
    Q_PROPERTY(QString id READ id NOTIFY changed)
    Q_PROPERTY(QVariantMap payload READ payload NOTIFY changed)

public:
    explicit SheetState(QObject *parent = nullptr) : QObject(parent) {}

    int kind() const { return m_kind; }
    QString id() const { return m_id; }
    QVariantMap payload() const { return m_payload; }
    bool isOpen() const { return !m_id.isEmpty(); }

    // One entry of the payload (invalid when absent).
    Q_INVOKABLE QVariant value(const QString &key) const { return m_payload.value(key); }
    // Shows the sheet of `kind` with its payload (AppModel::openSheet builds it).
    void open(int kind, const QVariantMap &payload = {});
    // The context sheet works on the running recording only while no note is open.
    static bool contextOnSession(bool recording, const QString &selection) { return recording && selection.isEmpty(); }
    Q_INVOKABLE void close();
    // The note now open ("" for none); closes a note-bound sheet of another note.
    void setOpenNote(const QString &id);
    // The note the open sheet belongs to; "" for a sheet bound to none.
    QString noteId() const { return m_payload.value(QStringLiteral("noteId")).toString(); }

Q_SIGNALS:
    void changed();

private:
    int m_kind = -1;
    QString m_id;
    QVariantMap m_payload;
    QString m_openNote;
};
