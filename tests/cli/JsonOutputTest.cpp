// lib
#include "cli/JsonKeys.h"

// Qt
#include <QJsonDocument>
#include <QJsonObject>

// Std
#include <gtest/gtest.h>

namespace {

QString Printed(const Json& value)
{
    QString text;
    QTextStream out(&text);
    PrintJson(out, value);
    return text;
}

} // namespace

TEST(JsonOutput, TextsComeBackUnchangedWhateverTheyHold)
{
    // A project description as a user may type it: quotes, a backslash, Cyrillic, a line break,
    // a tab and control characters below 0x20.
    const QString description = QStringLiteral("Перекрёсток \"Ленина\\Мира\"\n\tфаза 1")
                                + QChar(0x01) + QChar(0x1F) + QChar(0x7F);
    const QString printed =
        Printed({{"zeta", description}, {"alpha", 1}, {"list", Json::array({true, "b"})}});

    // One line, nothing raw that would end or break a JSON string.
    ASSERT_TRUE(printed.endsWith(u'\n'));
    for (const QChar c : printed.chopped(1))
        EXPECT_GE(c.unicode(), 0x20) << "raw control character " << int(c.unicode());
    for (const auto* escaped : {R"(\"Ленина\\Мира\")", R"(\n\tфаза)", R"(\u0001\u001f)"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(escaped))) << escaped;

    // Parsed back by Qt's parser and by ours: the same text, the keys in insertion order.
    const auto qtParsed = QJsonDocument::fromJson(printed.toUtf8()).object();
    EXPECT_EQ(qtParsed[QStringLiteral("zeta")].toString(), description);
    const auto parsed = Json::parse(printed.toStdString());
    EXPECT_EQ(parsed["zeta"].get<QString>(), description);
    EXPECT_EQ(JsonKeys(parsed), (std::vector<std::string>{"zeta", "alpha", "list"}));
    EXPECT_EQ(parsed["list"], Json::array({true, "b"}));
}

TEST(JsonOutput, BytesThatAreNotUtf8AreReplacedNotFatal)
{
    const QString printed = Printed({{"text", std::string("a\xff"
                                                          "b")}});
    const auto parsed = Json::parse(printed.toStdString());
    EXPECT_EQ(parsed["text"].get<QString>(), QStringLiteral("a\uFFFDb"));
}
