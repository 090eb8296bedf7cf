#include "runtime/values/text.h"

#include <QStringDecoder>

#include <optional>

namespace tbk {

qsizetype clippedLength(QStringView s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' '))
        --n;
    return n;
}

QString clip(const QString &s) {
    const qsizetype n = clippedLength(s);
    return n == s.size() ? s : s.left(n);
}

QString fit(const QString &s, int n) {
    if (n <= 0)
        return {};
    if (s.size() <= n)
        return clip(s);
    // Never cut between the two halves of a surrogate pair: that would leave a broken
    // character in the stored text.
    qsizetype cut = n;
    if (s.at(cut - 1).isHighSurrogate() && s.at(cut).isLowSurrogate())
        --cut;
    return clip(s.left(cut));
}

// Key comparisons run for every row sorted or sought: no copies.
int compareText(const QString &a, const QString &b, Qt::CaseSensitivity cs) {
    const QStringView va(a), vb(b);
    return va.first(clippedLength(va)).compare(vb.first(clippedLength(vb)), cs);
}

namespace {
// Length of the number at the start of s (from position i), 0 when there is none.
qsizetype numberLength(const QString &s, qsizetype i) {
    const qsizetype start = i;
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+')))
        ++i;
    qsizetype digits = 0;
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) { ++i; ++digits; }
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        ++i;
        while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) { ++i; ++digits; }
    }
    if (digits == 0)
        return 0;
    if (i < s.size() && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == QLatin1Char('-') || s[j] == QLatin1Char('+')))
            ++j;
        qsizetype expDigits = 0;
        while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128) { ++j; ++expDigits; }
        if (expDigits > 0)
            i = j;
    }
    return i - start;
}

qsizetype skipBlanks(const QString &s, qsizetype i) {
    while (i < s.size() && (s[i] == QLatin1Char(' ') || s[i] == QLatin1Char('\t')))
        ++i;
    return i;
}
} // namespace

double numericValue(const QString &s) {
    const qsizetype i = skipBlanks(s, 0);
    const qsizetype n = numberLength(s, i);
    if (n == 0)
        return 0.0;
    // A whole number, the usual case, is read without a copy and a conversion.
    const qsizetype end = i + n;
    qsizetype j = i;
    const bool negative = s[j] == QLatin1Char('-');
    if (negative || s[j] == QLatin1Char('+'))
        ++j;
    if (end - j <= 15) {
        qint64 v = 0;
        for (; j < end && s[j].unicode() >= '0' && s[j].unicode() <= '9'; ++j)
            v = v * 10 + (s[j].unicode() - '0');
        if (j == end)
            return negative ? -double(v) : double(v);
    }
    return QStringView(s).mid(i, n).toDouble();
}

bool isNumericText(const QString &s) {
    const qsizetype i = skipBlanks(s, 0);
    const qsizetype n = numberLength(s, i);
    return n > 0 && skipBlanks(s, i + n) == s.size();
}

namespace {

std::optional<QString> validUtf8(const QByteArray &bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    return utf8.hasError() ? std::nullopt : std::optional(text);
}

// Windows-1252's characters for the bytes 0x80..0x9F; its five unused bytes keep Latin-1's.
constexpr char16_t kWindows1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QChar windows1252(uchar byte) {
    return byte >= 0x80 && byte < 0xA0 ? QChar(kWindows1252[byte - 0x80]) : QChar(char16_t(byte));
}

// The size of the valid UTF-8 character that starts at `at`, 0 when none does there (a stray
// byte, a cut, an overlong form, a surrogate, a value past U+10FFFF).
int utf8CharSize(QByteArrayView bytes, qsizetype at) {
    const uchar lead = uchar(bytes[at]);
    int size;
    uchar low = 0x80, high = 0xBF;   // the second byte's range
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        size = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        size = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        size = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (at + size > bytes.size())
        return 0;
    for (int i = 1; i < size; ++i) {
        const uchar b = uchar(bytes[at + i]);
        if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xBF))
            return 0;
    }
    return size;
}

} // namespace

QString fromWindows1252(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = windows1252(uchar(bytes[i]));
    return text;
}

QString fromUtf8OrWindows1252(const QByteArray &bytes) {
    std::optional<QString> text = validUtf8(bytes);
    return text ? *text : fromWindows1252(bytes);
}

QString fromUtf8WithStrayBytes(QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size());
    qsizetype run = 0;   // where the valid UTF-8 not yet taken begins
    qsizetype i = 0;
    while (i < bytes.size()) {
        const int size = utf8CharSize(bytes, i);
        if (size > 0) {
            i += size;
            continue;
        }
        text += QString::fromUtf8(bytes.sliced(run, i - run));
        text += windows1252(uchar(bytes[i]));
        run = ++i;
    }
    text += QString::fromUtf8(bytes.sliced(run));
    return text;
}

QString fromCddbLevel(const QByteArray &bytes, int level) {
    return level >= 6 ? fromUtf8WithStrayBytes(bytes) : fromWindows1252(bytes);
}

int cddbLevelAfterProto6(const QByteArray &reply) {
    return reply.startsWith('2') || reply.startsWith("502") ? 6 : 1;
}

QString withoutControls(const QString &s) {
    QString out;
    out.reserve(s.size());
    for (QChar c : s)
        if (c.category() != QChar::Other_Control)
            out += c;
    return out;
}

} // namespace tbk
