/*
 * Round-trips TXml documents through SaveXmlFile and LoadXmlFile on real files in a temporary
 * folder. Saving writes a UTF-8 byte order mark before the XML declaration, replaces an existing
 * file without leaving extra files, and reports failures through the error text. Loading returns a
 * TXmlLoad value: Loaded, Failed or EndsEarly. A missing file counts as Loaded with no root.
 * Damaged or truncated files keep the nodes read before the fault, and FIFOs, device links and
 * files over kMaxInputFileSize are refused with a message.
 */
#include "XmlFiles.h"

#include "BoundedFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(XmlFiles, RoundTripWithByteOrderMarkAndNoLeftovers) {
    QTemporaryDir dir;
    const QString name = dir.path() + "/a.dmr";
    TXml xml(TXmlDialect::Configurator);
    xml.SetEncoding("UTF-8");
    TXmlNode* root = xml.Nodes().Add("ferrino_settings");
    // The & and < in the value must be escaped on saving and restored on loading.
    root->Children().Add("Description")->SetAsDisplayString("A & <B>");
    QString error;
    ASSERT_TRUE(SaveXmlFile(xml, name, &error)) << error.toStdString();
    // After saving the second time, the listing must hold only a.dmr, so replacing a file leaves
    // no temporary or backup copy.
    ASSERT_TRUE(SaveXmlFile(xml, name, &error)) << error.toStdString(); // replaces the old file
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.dmr")});

    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("\xEF\xBB\xBF<?xml"));

    TXml back(TXmlDialect::Configurator);
    ASSERT_EQ(LoadXmlFile(back, name, &error), TXmlLoad::Loaded);
    ASSERT_NE(back.Root(), nullptr);
    // The name is saved as "Description" but searched for as "description", because names are read
    // back lower-cased.
    const TXmlNode* node = back.Root()->FindChild("description"); // names arrive lower-cased
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->AsDisplayString(), "A & <B>");
}

TEST(XmlFiles, MissingDamagedAndUnwritableFiles) {
    QTemporaryDir dir;
    TXml xml(TXmlDialect::Configurator);
    QString error;
    // A file that does not exist is not an error: the result is Loaded with an empty document.
    EXPECT_EQ(LoadXmlFile(xml, dir.path() + "/none.xml", &error), TXmlLoad::Loaded);
    EXPECT_EQ(xml.Root(), nullptr);

    QFile damaged(dir.path() + "/bad.xml");
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The stray closing tag after the root is what makes this file damaged.
    damaged.write("<demlor_settings><reset>1</reset></demlor_settings></x>");
    damaged.close();
    EXPECT_EQ(LoadXmlFile(xml, damaged.fileName(), &error), TXmlLoad::Failed);
    EXPECT_FALSE(error.isEmpty());
    ASSERT_NE(xml.Root(), nullptr); // what was read before the damage stays
    EXPECT_NE(xml.Root()->FindChild("reset"), nullptr);

    TXml out(TXmlDialect::Configurator);
    out.Nodes().Add("x");
    EXPECT_FALSE(SaveXmlFile(out, dir.path() + "/missing/folder/x.xml", &error));
    EXPECT_FALSE(error.isEmpty());
}

// What the settings file and a configuration file meet on a bad day: each is refused or read in
// part with its message, without waiting and without reading more than the bound.
TEST(XmlFiles, HostileAndBrokenFilesSayWhy) {
    QTemporaryDir dir;
    const QString fifo = dir.path() + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString zero = dir.path() + "/zero";
    // The link leads to a character device that never ends, so following it and reading would
    // never reach an end of file.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const auto write = [&](const QString& Name, const QByteArray& Content) {
        QFile file(dir.path() + "/" + Name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Content);
        return file.fileName();
    };
    // Every case runs once for each of the two root names.
    for (const char* root : {"demlor_settings", "ferrino_settings"}) {
        const QByteArray open = QByteArray("<") + root + ">\r\n  <reset>1</reset>\r\n";
        QByteArray big = open;
        // kMaxInputFileSize spaces after the opening lines push the file past the bound by the
        // length of those lines.
        big.append(QByteArray(kMaxInputFileSize, ' '));
        const struct {
            QString File;
            TXmlLoad Result;
            QString Message;
            bool HoldsReset;
        } cases[] = {
            {fifo, TXmlLoad::Failed, QStringLiteral("not a regular file"), false},
            {zero, TXmlLoad::Failed, QStringLiteral("not a regular file"), false},
            {write("big.xml", big), TXmlLoad::Failed, QStringLiteral("larger than"), false},
            {write("cut.xml", open + "  <lang"), TXmlLoad::EndsEarly,
             QStringLiteral("The file ends early (line 3); the values after it were not loaded."), true},
            {write("unclosed.xml", open + "  <a>\r\n    <b>2</b>\r\n"), TXmlLoad::EndsEarly,
             QStringLiteral("The file ends early (line 4); the values after it were not loaded."), true},
            {write("whole.xml", open + "</" + root + ">\r\n"), TXmlLoad::Loaded, QString(), true},
        };
        for (const auto& c : cases) {
            TXml xml(TXmlDialect::Configurator);
            QString message;
            EXPECT_EQ(LoadXmlFile(xml, c.File, &message), c.Result) << root << " " << c.File.toStdString();
            // An empty expected message means the message must stay empty; otherwise it only has
            // to contain the expected text.
            EXPECT_TRUE(c.Message.isEmpty() ? message.isEmpty() : message.contains(c.Message))
                << c.File.toStdString() << ": " << message.toStdString();
            // EndsEarly and Loaded keep the reset element read before the end, while the refused
            // files leave no reset element.
            EXPECT_EQ(xml.Root() && xml.Root()->FindChild("reset"), c.HoldsReset) << c.File.toStdString();
        }
    }
}

} // namespace
