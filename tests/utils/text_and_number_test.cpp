#include "utils/text_cache.h"
#include "utils/wire_json.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <cstring>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// What the number texts gave before the plain forms were read by hand: the
// pattern, then Qt's own conversion.
std::string viaPattern(const QString& text, bool integer) {
    static const QRegularExpression digits(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?\\s*$"));
    if (integer) {
        if (!digits.match(text).hasMatch()) return "error";
        bool ok = false;
        const qint64 v = text.trimmed().toLongLong(&ok);
        return ok ? std::to_string(v) : "error";
    }
    if (!number.match(text).hasMatch()) return "error";
    const double d = text.trimmed().toDouble();
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    return std::to_string(bits);
}

std::string viaWire(const QString& text, bool integer) {
    try {
        if (integer) return std::to_string(wire::parseIntText(text));
        const double d = wire::parseRealText(text);
        uint64_t bits;
        std::memcpy(&bits, &d, 8);
        return std::to_string(bits);
    } catch (const WireError&) {
        return "error";
    }
}

} // namespace

TEST(NumberTexts, ReadAsThePatternAndQtRead) {
    const char* texts[] = {"0",
                           "-0",
                           "7",
                           "007",
                           "-12",
                           "123456789012345678",
                           "-123456789012345678",
                           "1234567890123456789",
                           "9223372036854775807",
                           "9223372036854775808",
                           "-9223372036854775809",
                           " 12 ",
                           "+5",
                           "1.",
                           ".5",
                           "12.50",
                           "-0.1",
                           "0.30000000000000004",
                           "1e3",
                           "2.5E-3",
                           "15.5",
                           "99999999999999999999.5",
                           "0.1234567890123456789012345678901234",
                           "",
                           "-",
                           "1.2.3",
                           "1,5",
                           "abc",
                           "12a",
                           "--1",
                           "١٢",
                           "0x10",
                           "1 2",
                           "nan",
                           "inf"};
    for (const char* t : texts) {
        const QString text = QString::fromUtf8(t);
        EXPECT_EQ(viaWire(text, true), viaPattern(text, true)) << t;
        EXPECT_EQ(viaWire(text, false), viaPattern(text, false)) << t;
    }
    // Prices as the backend writes them: every rounding the same as Qt's.
    QRandomGenerator random(42);
    for (int k = 0; k < 20000; ++k) {
        const int digits = 1 + int(random.bounded(17));
        QString text = QString::number(random.generate64() % 100000000000000000ull).left(digits);
        const int point = int(random.bounded(digits + 1));
        if (point < digits)
            text.insert(point == 0 ? 0 : point, point == 0 ? QStringLiteral("0.") : QStringLiteral("."));
        if (random.bounded(4) == 0) text.prepend(u'-');
        ASSERT_EQ(viaWire(text, false), viaPattern(text, false)) << text.toStdString();
        ASSERT_EQ(viaWire(text, true), viaPattern(text, true)) << text.toStdString();
    }
}

TEST(TextCache, GivesTheTextsItWasAskedForAndSharesRepeats) {
    TextCache cache;
    auto text = [&](const QString& s) {
        return cache.text(reinterpret_cast<const char16_t*>(s.constData()), s.size());
    };
    // Far more texts than slots: every answer is the text asked for.
    for (int k = 0; k < 20000; ++k) {
        const QString s = QStringLiteral("item-%1").arg(k);
        ASSERT_EQ(text(s), s);
    }
    EXPECT_EQ(text(QStringLiteral("صحن")), QStringLiteral("صحن"));
    EXPECT_EQ(text(QStringLiteral("صحن")), QStringLiteral("صحن"));
    const QString repeated = text(QStringLiteral("item-0"));
    EXPECT_EQ(repeated.constData(), text(QStringLiteral("item-0")).constData()); // one copy in memory

    // Empty and long texts are made afresh; an empty one is not null.
    EXPECT_FALSE(text(QStringLiteral("")).isNull());
    const QString longText(TextCache::kMaxKeyBytes, u'x');
    EXPECT_EQ(text(longText), longText);

    // A text whose making fails leaves the cache as it was.
    const char bytes[] = "abc";
    EXPECT_THROW(cache.text(bytes, 3, []() -> QString { throw std::runtime_error("bad"); }),
                 std::runtime_error);
    EXPECT_EQ(cache.text(bytes, 3, [] { return QStringLiteral("abc"); }), QStringLiteral("abc"));
}
