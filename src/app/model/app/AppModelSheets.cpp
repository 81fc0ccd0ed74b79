#include "AppModel.h"

#include "model/SheetPayload.h"

// Every sheet opens here. Its payload is copied from the model as it opens
// (SheetPayload::of), so the sheet edits what the user saw when asking for it.
void AppModel::openSheet(SheetKind::Kind kind, const QString &key)
{
    SheetPayload::Sources sources{m_detail->recording(), m_detail->document(), m_detail->transcript(),
                                  m_profile->vocabulary()};
    const std::optional<Session> &session = m_session->value();
    if (kind == SheetKind::Context && SheetState::contextOnSession(session.has_value(), m_window->selection())) {
        const std::optional<LocalRecording> record = m_s.store->get(session->clientId);
        sources.sessionContext = record ? record->context.value_or(QString()) : QString();
    }
    sources.regenerate = m_library->regenerate();
    if (const std::optional<QVariantMap> payload = SheetPayload::of(kind, key, sources))
        m_sheet->open(kind, *payload);
}
