#include "utils/text_cache.h"
#include "utils/text_pool.h"
#include "utils/wire_json.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <cstring>
#include <memory>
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

TEST(TextPool, TextsOfOneBlockStayOrdinaryIndependentTexts) {
    auto pool = std::make_unique<TextPool>();
    auto make = [&](const QString& s) {
        return pool->make(s.size(), [&](char16_t* out) {
            std::memcpy(out, s.constData(), size_t(s.size()) * sizeof(char16_t));
            return s.size();
        });
    };
    // Enough texts to fill several blocks, of every size the pool takes and
    // past it.
    QStringList expected;
    QStringList made;
    for (int k = 0; k < 3000; ++k) {
        const QString s = k % 7 == 0 ? QString(k % (TextPool::kMaxUnits + 40) + 1, QChar(u'a' + k % 26))
                                     : QStringLiteral("صحن-%1").arg(k);
        expected.append(s);
        made.append(make(s));
        ASSERT_EQ(made.constLast(), s);
        ASSERT_EQ(made.constLast().utf16()[s.size()], u'\0'); // ends as every text does
    }
    // What the filler throws leaves the pool as it was.
    EXPECT_THROW(pool->make(3, [](char16_t*) -> qsizetype { throw std::runtime_error("bad"); }), std::runtime_error);
    EXPECT_EQ(make(QStringLiteral("after")), QStringLiteral("after"));
    // A filler that writes fewer units than asked for gives that many.
    EXPECT_EQ(pool->make(5, [](char16_t* out) { out[0] = u'x'; return qsizetype(1); }), QStringLiteral("x"));

    // The texts outlive their pool; changing one changes no other.
    pool.reset();
    made[1].append(QStringLiteral("-changed"));
    made[2][0] = u'Z';
    made[3].prepend(QStringLiteral("pre-"));
    EXPECT_EQ(made[1], expected[1] + QStringLiteral("-changed"));
    EXPECT_EQ(made[2], QChar(u'Z') + expected[2].mid(1));
    EXPECT_EQ(made[3], QStringLiteral("pre-") + expected[3]);
    for (int k = 4; k < made.size(); ++k) ASSERT_EQ(made[k], expected[k]) << k;

    // The last text of a block owns it whole: it may grow where its
    // neighbours were and be cut, and still reads right.
    QString last = std::move(made[made.size() / 2]);
    const QString was(last.constData(), last.size()); // a copy of its own
    made.clear();
    for (int k = 0; k < 50; ++k) last.append(QStringLiteral("+%1").arg(k));
    last.prepend(QStringLiteral("<"));
    last.truncate(last.size() - 3);
    last.squeeze();
    QString wanted = QStringLiteral("<") + was;
    for (int k = 0; k < 50; ++k) wanted.append(QStringLiteral("+%1").arg(k));
    wanted.truncate(wanted.size() - 3);
    EXPECT_EQ(last, wanted);
}
