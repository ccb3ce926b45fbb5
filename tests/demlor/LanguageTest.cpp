/*
 * Tests how a language file is chosen by name and how names map to positions in the chooser.
 * LanguageFile returns a path only for a known language name whose file exists in the folder.
 * LanguageChoice and LanguageOfChoice convert between names and chooser indexes.
 */
#include "Language.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(Language, OnlyKnownNamesSelectAFile) {
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    for (const char* name : {"german.xml", "x.xml"}) {
        QFile file(folder + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QDir(folder).mkpath(QStringLiteral("sub"));
    EXPECT_EQ(LanguageFile(folder, QStringLiteral("german")), folder + "german.xml");
    EXPECT_TRUE(LanguageFile(folder, QStringLiteral("x")).isEmpty());
    // A path-like name is refused even though x.xml exists, because only known names select a
    // file.
    EXPECT_TRUE(LanguageFile(folder, QStringLiteral("../x")).isEmpty());
    EXPECT_TRUE(LanguageFile(folder, QStringLiteral("polish")).isEmpty()); // known, but no file
}

TEST(Language, ChooserOrder) {
    // An empty name gives position 0 and an unknown name gives -1. Indexes outside the chooser, on
    // either side, fall back to "czech".
    EXPECT_EQ(LanguageChoice(QString()), 0);
    EXPECT_EQ(LanguageChoice(QStringLiteral("russian")), 3);
    EXPECT_EQ(LanguageChoice(QStringLiteral("klingon")), -1);
    EXPECT_EQ(LanguageOfChoice(5), QStringLiteral("custom"));
    EXPECT_EQ(LanguageOfChoice(-1), QStringLiteral("czech"));
    EXPECT_EQ(LanguageOfChoice(9), QStringLiteral("czech"));
}

} // namespace
