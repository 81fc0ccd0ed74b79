#include "model/SheetKind.h"

#include <array>

namespace {

struct Spec
{
    const char *prefix; // followed by the payload's identifier
    const char *name;   // the whole identity of a kind without payload
    int width;
    int height;
    bool noteBound;     // acts on the note open when it opened
};

// Indexed by SheetKind::Kind.
constexpr std::array<Spec, SheetKind::count> specs{{
    {"item-", nullptr, 520, 0, true},
    {"seg-", nullptr, 520, 0, true},
    {"spk-", nullptr, 440, 0, true},
    {"regen-", nullptr, 460, 0, true},
    {nullptr, "replace", 440, 0, true},
    {nullptr, "templates", 860, 580, false},
    {nullptr, "shortcuts", 520, 0, false},
    {nullptr, "folder", 380, 0, true},
    {nullptr, "vocabulary", 440, 0, false},
    {nullptr, "names", 620, 0, true},
    // Saves to the note (or recording) it was opened for, whichever is open then.
    {nullptr, "context", 460, 0, false},
}};

const Spec *specOf(int kind)
{
    return kind >= 0 && kind < SheetKind::count ? &specs[size_t(kind)] : nullptr;
}

} // namespace

QString SheetKind::id(int kind, const QVariant &payloadId)
{
    const Spec *spec = specOf(kind);
    if (!spec)
        return {};
    if (spec->name)
        return QString::fromLatin1(spec->name);
    // Numbers from QML arrive as doubles; a segment number is written whole.
    const QString payload = payloadId.typeId() == QMetaType::Double
        ? QString::number(qint64(payloadId.toDouble()))
        : payloadId.toString();
    return QString::fromLatin1(spec->prefix) + payload;
}

bool SheetKind::noteBound(int kind)
{
    const Spec *spec = specOf(kind);
    return spec && spec->noteBound;
}

int SheetKind::width(int kind)
{
    const Spec *spec = specOf(kind);
    return spec ? spec->width : 0;
}

int SheetKind::height(int kind)
{
    const Spec *spec = specOf(kind);
    return spec ? spec->height : 0;
}

int SheetKind::returnAction(int kind, bool primaryEnabled, bool inMultiLineField)
{
    if (!specOf(kind) || inMultiLineField)
        return Pass;
    if (kind == Shortcuts)
        return Close;
    return primaryEnabled ? Primary : Pass;
}

int SheetKind::escapeAction(int kind)
{
    return specOf(kind) ? Close : Pass;
}
