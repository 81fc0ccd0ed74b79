#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The general sheets of the main window: which ones exist, the identity that
// decides whether an open sheet is kept or replaced, their sizes and what
// Return and Esc do in them. At most one is shown at a time (SheetHost.qml);
// its payload lives with the model.
class SheetKind : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // In this order; None shows no sheet.
    enum Kind {
        None = -1,
        EditItem,
        EditSegment,
        RenameSpeaker,
        Regenerate,
        Replace,
        Templates,
        Shortcuts,
        NewFolder,
        Vocabulary,
        Names,
        Context,
    };
    Q_ENUM(Kind)

    // What a key does in an open sheet.
    enum KeyAction {
        Pass,    // the focused field or nobody takes it
        Primary, // the sheet's primary button, when enabled
        Close,   // the sheet closes without a change
    };
    Q_ENUM(KeyAction)

    static constexpr int count = Context + 1;

    // The sheet's identity: a prefix and the payload's identifier ("item-" +
    // item id, "seg-" / "spk-" + segment number, "regen-" + template id), or
    // the fixed name of a kind without payload ("folder" for NewFolder); empty
    // for None. A new identity replaces the open sheet, the same one keeps it.
    Q_INVOKABLE static QString id(int kind, const QVariant &payloadId = {});
    // Whether the sheet acts on the note that was open when it opened (item,
    // segment, speaker, regenerate, replace, names, new folder): it closes when
    // that note stops being the open one.
    Q_INVOKABLE static bool noteBound(int kind);
    // The fixed width of the sheet; its height follows its content (0) except
    // for the template manager.
    Q_INVOKABLE static int width(int kind);
    Q_INVOKABLE static int height(int kind);
    // Return runs the primary button when it is enabled (the shortcuts list's
    // one button closes it), except in a multi-line field, which keeps Return
    // for its line breaks.
    Q_INVOKABLE static int returnAction(int kind, bool primaryEnabled, bool inMultiLineField);
    // Esc closes every sheet without a change.
    Q_INVOKABLE static int escapeAction(int kind);
};
