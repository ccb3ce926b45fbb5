#include "XmlFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(XmlFiles, RoundTripWithByteOrderMarkAndNoLeftovers) {
    QTemporaryDir dir;
    const QString name = dir.path() + "/a.dmr";
    TXml xml(TXmlDialect::Configurator);
    xml.SetEncoding("UTF-8");
    TXmlNode* root = xml.Nodes().Add("ferrino_settings");
    root->Children().Add("Description")->SetAsDisplayString("A & <B>");
    QString error;
    ASSERT_TRUE(SaveXmlFile(xml, name, &error)) << error.toStdString();
    ASSERT_TRUE(SaveXmlFile(xml, name, &error)) << error.toStdString(); // replaces the old file
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.dmr")});

    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("\xEF\xBB\xBF<?xml"));

    TXml back(TXmlDialect::Configurator);
    ASSERT_TRUE(LoadXmlFile(back, name, &error));
    ASSERT_NE(back.Root(), nullptr);
    const TXmlNode* node = back.Root()->FindChild("description"); // names arrive lower-cased
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->AsDisplayString(), "A & <B>");
}

TEST(XmlFiles, MissingDamagedAndUnwritableFiles) {
    QTemporaryDir dir;
    TXml xml(TXmlDialect::Configurator);
    QString error;
    EXPECT_TRUE(LoadXmlFile(xml, dir.path() + "/none.xml", &error));
    EXPECT_EQ(xml.Root(), nullptr);

    QFile damaged(dir.path() + "/bad.xml");
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("<demlor_settings><reset>1</reset></demlor_settings></x>");
    damaged.close();
    EXPECT_FALSE(LoadXmlFile(xml, damaged.fileName(), &error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_NE(xml.Root(), nullptr); // what was read before the damage stays
    EXPECT_NE(xml.Root()->FindChild("reset"), nullptr);

    TXml out(TXmlDialect::Configurator);
    out.Nodes().Add("x");
    EXPECT_FALSE(SaveXmlFile(out, dir.path() + "/missing/folder/x.xml", &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
