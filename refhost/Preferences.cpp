/*
 * Keeps each preference under a key made from its number, and converts between the stored Unicode
 * and the code-page text its callers use. The string methods of the interface go through Value and
 * SetValue, so both ways in share the same keys.
 */
#include "refhost/Preferences.h"

#include <cstring>

#include "platform/kernel/kqkernel.h"
#include "refhost/HostText.h"

namespace refhost {

namespace {

QString KeyOf(int32_t id) { return QStringLiteral("preferences/%1").arg(id); }

// Cut to the buffer without splitting a double-byte character of the code page.
void CopyCut(const QByteArray& text, char* buffer, int32_t size) {
    if (!buffer || size <= 0)
        return;
    int32_t n = 0;
    const int32_t limit = size - 1;
    while (n < text.size()) {
        const int32_t step =
            IsDBCSLeadByte(static_cast<unsigned char>(text[n])) && n + 1 < text.size() ? 2 : 1;
        // The limit leaves room for the closing zero. With size 4, "ab" and a double-byte
        // character stop at n = 2, since 2 + 2 exceeds 3.
        if (n + step > limit)
            break;
        n += step;
    }
    std::memcpy(buffer, text.constData(), static_cast<size_t>(n));
    buffer[n] = 0;
}

} // namespace

Preferences::Preferences(const QString& file) : settings(file, QSettings::IniFormat) {}

HRESULT32 Preferences::QueryInterface(const KQIID& id, void** out) {
    return AnswerQuery(id, out, {{&IUnknown::iid, this}, {&IPreferences::iid, this}});
}

HRESULT32 Preferences::ReadString(int32_t id, char* buffer, int32_t size, int32_t) {
    // Asked separately because Value gives an empty text both for a missing preference and for one
    // stored empty.
    const bool present = settings.contains(KeyOf(id));
    CopyCut(hosttext::ToCodePage(Value(id)), buffer, size);
    return present ? KQ_OK : KQ_E_FAIL;
}

HRESULT32 Preferences::WriteString(int32_t id, const char* text, int32_t) {
    SetValue(id, hosttext::FromCodePage(text));
    return KQ_OK;
}

QString Preferences::Value(int32_t id) const { return settings.value(KeyOf(id)).toString(); }

void Preferences::SetValue(int32_t id, const QString& value) {
    settings.setValue(KeyOf(id), value);
    // Writes the change to the file at once.
    settings.sync();
}

} // namespace refhost
