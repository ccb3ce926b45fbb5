// The ferrino program against the real unit simulator on pseudo-terminals: exit statuses,
// one-line errors, and configurations, statistics and live values as files other programs read.
#include "../e2e/SimRunner.h"
#include "ConfigFile.h"
#include "FerrinoRun.h"
#include "LineLock.h"
#include "QmfFiles.h"
#include "Session.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/file.h>

#include <memory>

namespace {

using TArgs = std::vector<std::string>;

TFerrinoResult Ferrino(const TArgs& Args, const std::map<std::string, std::string>& Env = {}) {
    // Neither interrupted nor given extra time: the run is killed only after the default 120 s.
    TFerrinoRun run;
    run.Args = Args;
    run.Env = Env;
    return RunFerrino(run);
}

// A failure is exactly one line on stderr, starting with the program's name.
void ExpectOneErrorLine(const TFerrinoResult& Result, const std::string& Part) {
    // rfind from position 0 finds only a match at the start, so this tests that the text begins
    // with "ferrino: ".
    EXPECT_EQ(Result.Err.rfind("ferrino: ", 0), 0u) << Result.Err;
    // Exactly one newline means one line that is ended.
    EXPECT_EQ(std::count(Result.Err.begin(), Result.Err.end(), '\n'), 1) << Result.Err;
    EXPECT_NE(Result.Err.find(Part), std::string::npos) << Result.Err;
}

QByteArray ReadAll(const QString& FileName) {
    QFile file(FileName);
    // A file that cannot be opened reads as empty, so the later comparisons fail instead of the
    // test stopping.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& FileName, const QByteArray& Bytes) {
    QFile file(FileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(Bytes);
}

// The text of one element of a configuration file.
QString Element(const QByteArray& File, const QString& Name) {
    // Only the first element named Name with no '<' inside is matched, so only leaf elements are
    // found. The text stays as escaped in the file. A missing element gives "<missing>", so two
    // files that both lack it still compare equal.
    const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(Name));
    const auto match = re.match(QString::fromUtf8(File));
    return match.hasMatch() ? match.captured(1) : QStringLiteral("<missing>");
}

QByteArray WithElement(QByteArray File, const QString& Name, const QString& Text) {
    // Every occurrence is replaced, and a file without the element comes back unchanged.
    const QRegularExpression re(QStringLiteral("<%1>[^<]*</%1>").arg(Name));
    return QString::fromUtf8(File).replace(re, QStringLiteral("<%1>%2</%1>").arg(Name, Text)).toUtf8();
}

TEST(FerrinoUsage, WrongUsageIsStatusTwoInOneLine) {
    const struct {
        TArgs Args;
        const char* Says;
    } cases[] = {
        {{}, "no command"},
        {{"frobnicate"}, "unknown command"},
        {{"info"}, "needs --port"},
        {{"info", "--port", "/dev/null", "--bogus"}, "bogus"},
        {{"info", "--port", "/dev/null", "--baud", "12345"}, "--baud takes one of"},
        {{"info", "--port", "/dev/null", "--read-timeout", "99999999999"}, "--read-timeout takes"},
        {{"backup", "--port", "/dev/null"}, "takes 1 argument"},
        {{"stats", "--port", "/dev/null", "day", "x.csv"}, "week, month or year"},
        {{"watch", "--port", "/dev/null", "--seconds", "-1"}, "--seconds takes"},
        {{"restore", "--port", "/dev/null", "--password", "x", "f.dmr"}, "password"},
    };
    // Each case must exit with 2 and name its phrase in the single error line.
    for (const auto& c : cases) {
        const TFerrinoResult r = Ferrino(c.Args);
        EXPECT_EQ(r.Status, 2) << c.Says;
        ExpectOneErrorLine(r, c.Says);
    }
}

TEST(FerrinoUsage, EveryCommandHasHelp) {
    for (const char* command : {"ports", "info", "backup", "restore", "watch", "stats", "flash"}) {
        // Help goes to stdout with status 0 and leaves stderr empty, for every command listed.
        const TFerrinoResult r = Ferrino({command, "--help"});
        EXPECT_EQ(r.Status, 0) << command;
        EXPECT_NE(r.Out.find(std::string("ferrino ") + command), std::string::npos) << r.Out;
        EXPECT_TRUE(r.Err.empty()) << r.Err;
    }
    const TFerrinoResult overview = Ferrino({"--help"});
    EXPECT_EQ(overview.Status, 0);
    EXPECT_NE(overview.Out.find("Exit status"), std::string::npos);
    // The expected text is joined at compile time from the build's DEMLOR_VERSION.
    EXPECT_EQ(Ferrino({"--version"}).Out, "ferrino " DEMLOR_VERSION "\n");
}

class FerrinoUnit : public ::testing::Test {
protected:
    // Every file of a test, and the configurator's home, lies in this temporary directory.
    void SetUp() override { ASSERT_TRUE(FHome.isValid()); }

    // Starts a simulator and returns its pseudo-terminal.
    std::string StartSim(std::vector<std::string> Options = {}) {
        // A simulator that cannot start throws. The error becomes a test failure and an empty
        // port, so the test goes on to fail its own checks.
        try {
            FSims.push_back(std::make_unique<TSimRunner>(std::move(Options)));
        } catch (const std::runtime_error& e) {
            ADD_FAILURE() << e.what();
            return {};
        }
        // FSims keeps each runner, and so its simulator, alive until the fixture is destroyed.
        return FSims.back()->SlavePath();
    }
    QString Path(const char* Name) const { return FHome.filePath(QString::fromLatin1(Name)); }
    static std::string S(const QString& Text) { return Text.toStdString(); }
    TFerrinoResult Backup(const std::string& Port, const QString& File) {
        return Ferrino({"backup", "--port", Port, S(File)});
    }
    TFerrinoResult Restore(const std::string& Port, const QString& File, TArgs More = {}) {
        TArgs args{"restore", "--port", Port, S(File)};
        args.insert(args.end(), More.begin(), More.end());
        return Ferrino(args);
    }
    // A unit with other values than a fresh simulator: its state file is written by one run
    // and changed before the next.
    std::string StartSimWithOtherValues() {
        const QString state = Path("other.json");
        // --seconds 0.2 makes this first run end by itself and save its state to the file.
        StartSim({"--state", S(state), "--seconds", "0.2"});
        FSims.back().reset(); // waits until it has saved its state and ended
        QByteArray json = ReadAll(state);
        // 11 is the length of "memory": " with its opening quote, so memory is the index of the
        // first hex digit. Each byte is two digits, so address A starts at memory + 2 * A.
        const qsizetype memory = json.indexOf("\"memory\": \"") + 11;
        const auto patch = [&](int Address, const QByteArray& Bytes) {
            // Exactly as many hex digits are replaced as are inserted, so the rest of the state
            // file keeps its place.
            json.replace(memory + 2 * Address, 2 * Bytes.size(), Bytes.toHex());
        };
        patch(92, QByteArray::fromHex("84030000"));  // DelayTimeTD 900
        patch(116, QByteArray::fromHex("ceffffff")); // PowerOffset -0.50
        patch(476, QByteArray::fromHex("2800"));     // Latitude 40
        // The new description is padded to the full 16 bytes with zero bytes.
        patch(368, QByteArray("Other unit").leftJustified(16, '\0'));
        WriteAll(state, json);
        // The second run loads the patched state and keeps running for the test.
        return StartSim({"--state", S(state)});
    }
    // The identifiers of every item a configuration write sends, from the configurator's own map.
    QStringList ParameterIdents() {
        TConnectionSession session;
        QString error;
        // The session opens the configurator's map from the build directory, with home and
        // configuration directories inside the temporary directory.
        if (!session.Open(TAppPaths::Make(QStringLiteral(PX_BIN_DIR), FHome.path(), FHome.filePath("config")),
                          &error))
            ADD_FAILURE() << error.toStdString();
        QStringList idents;
        // If opening failed, the list stays empty and the caller's size check fails too.
        if (session.IsOpen())
            for (const TItemText& item : ParameterTexts(session.Map()))
                idents << item.Ident;
        return idents;
    }

    QTemporaryDir FHome;
    std::vector<std::unique_ptr<TSimRunner>> FSims;
};

TEST_F(FerrinoUnit, InfoTellsWhoTheUnitIs) {
    const std::string port = StartSim({"--name", "Ferrino 3P", "--fw-type", "B", "--serial", "0x12345678"});
    const TFerrinoResult r = Ferrino({"info", "--port", port, "--json"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    const QJsonObject info = QJsonDocument::fromJson(QByteArray::fromStdString(r.Out)).object();
    EXPECT_EQ(info["device"].toString(), "Ferrino 3P");
    EXPECT_EQ(info["firmware_type"].toString(), "B");
    EXPECT_EQ(info["firmware_version"].toString(), "1.0");
    EXPECT_EQ(info["serial_number"].toString(), "0x12345678");
    // The simulator stores "Ferrino demo" padded with spaces; info reports it without the padding.
    EXPECT_EQ(info["description"].toString(), "Ferrino demo");
    EXPECT_TRUE(info["compatible_firmware"].toBool());
}

TEST_F(FerrinoUnit, PortProblemsAreOneLineAndStatusOne) {
    const std::string port = StartSim();
    // Holding an exclusive, non-blocking flock on the pseudo-terminal makes the port look taken by
    // another program.
    const int held = open(port.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    const struct {
        std::string Port;
        const char* Says;
    } cases[] = {{S(Path("no-such-port")), "does not exist"}, {port, "is in use by another program"}};
    for (const auto& c : cases) {
        const TFerrinoResult r = Ferrino({"info", "--port", c.Port});
        EXPECT_EQ(r.Status, 1) << c.Says;
        ExpectOneErrorLine(r, c.Says);
    }
    // Closing the descriptor releases the flock before the second kind of lock is tried.
    close(held);
    // The serial driver of another program holds its line by another kind of lock.
    const int driver = open(port.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    // The assertion makes sure this other lock is really taken before ferrino is run against it.
    ASSERT_EQ(LockLine(driver), TLineLock::Taken);
    const TFerrinoResult r = Ferrino({"info", "--port", port});
    EXPECT_EQ(r.Status, 1);
    ExpectOneErrorLine(r, "is in use by another program");
    close(driver);
    // With both locks gone, the same port works, so the refusals above came from the locks alone.
    EXPECT_EQ(Ferrino({"info", "--port", port}).Status, 0);
}

TEST_F(FerrinoUnit, DamagedFilesAreRefusedBeforeAnythingIsWritten) {
    // --log records every exchange in a file; the check at the end reads it.
    const std::string port = StartSim({"--log", S(Path("exchanges.log"))});
    // A fresh backup is the valid file that the damaged variants are made from.
    ASSERT_EQ(Backup(port, Path("good.dmr")).Status, 0);
    const QByteArray good = ReadAll(Path("good.dmr"));
    // The cases are a half file, a wrong root element, text in a number field, and binary bytes.
    // That last one needs its explicit length of 18, because it starts with a zero byte; it is
    // reported by its file name.
    const struct {
        QByteArray Text;
        const char* Says;
    } cases[] = {
        {good.left(good.size() / 2), "ends early"},
        {"<other_root><DelayTimeTD>5</DelayTimeTD></other_root>", "valid data configuration"},
        {WithElement(good, "DelayTimeTD", "many"), "DelayTimeTD"},
        {QByteArray("\x00\x01\x02 not xml at all", 18), "damaged.dmr"},
    };
    for (const auto& c : cases) {
        WriteAll(Path("damaged.dmr"), c.Text);
        const TFerrinoResult r = Restore(port, Path("damaged.dmr"));
        EXPECT_EQ(r.Status, 1) << c.Says;
        ExpectOneErrorLine(r, c.Says);
    }
    // The unit was read, but not one write request reached it.
    const QByteArray log = ReadAll(Path("exchanges.log"));
    // The unit was read at least once, so the absence of "write" shows each refusal came before
    // any write.
    EXPECT_TRUE(log.contains("read"));
    EXPECT_FALSE(log.contains("write")) << "a damaged file was written";
}

TEST_F(FerrinoUnit, RestoredUnitBacksUpToTheSameParameters) {
    const std::string first = StartSim();
    ASSERT_EQ(Backup(first, Path("first.dmr")).Status, 0);
    // Its DelayTimeTD of 900 from the patched state shows in the backup, so the restore below has
    // something to change.
    const std::string second = StartSimWithOtherValues();
    ASSERT_EQ(Backup(second, Path("before.dmr")).Status, 0);
    EXPECT_EQ(Element(ReadAll(Path("before.dmr")), "DelayTimeTD"), "900");

    const TFerrinoResult restored = Restore(second, Path("first.dmr"));
    ASSERT_EQ(restored.Status, 0) << restored.Err;
    // After writing, the restore reads the unit back and reports that it matches.
    EXPECT_NE(restored.Out.find("read back equal"), std::string::npos) << restored.Out;
    ASSERT_EQ(Backup(second, Path("again.dmr")).Status, 0);
    const QByteArray sent = ReadAll(Path("first.dmr")), again = ReadAll(Path("again.dmr"));
    // The identifiers come from the configurator's own map. Requiring more than 100 keeps an empty
    // or cut-short list from letting the loop pass without checking anything.
    const QStringList idents = ParameterIdents();
    ASSERT_GT(idents.size(), 100);
    for (const QString& ident : idents)
        EXPECT_EQ(Element(again, ident), Element(sent, ident)) << ident.toStdString();

    // A changed value is written, reported as done, and the unit keeps it.
    QByteArray changed = WithElement(sent, "DelayTimeTD", "1234");
    // The ampersand stays escaped in the file, and the round trip must give the same escaped text
    // back.
    changed = WithElement(changed, "Description", "Barn &amp; shed");
    WriteAll(Path("changed.dmr"), changed);
    const TFerrinoResult r = Restore(second, Path("changed.dmr"), {"--json"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    // With --json, the report goes to stdout as one object whose "ok" is true.
    EXPECT_TRUE(QJsonDocument::fromJson(QByteArray::fromStdString(r.Out)).object()["ok"].toBool());
    ASSERT_EQ(Backup(second, Path("changed-back.dmr")).Status, 0);
    const QByteArray back = ReadAll(Path("changed-back.dmr"));
    EXPECT_EQ(Element(back, "DelayTimeTD"), "1234");
    EXPECT_EQ(Element(back, "Description"), "Barn &amp; shed");
}

TEST_F(FerrinoUnit, UnitThatKeepsItsValuesFailsTheRestoreWithTheDifference) {
    // --ignore-writes acknowledges writes but keeps the old values, so every restore must find a
    // difference on read-back.
    const std::string port = StartSim({"--ignore-writes"});
    ASSERT_EQ(Backup(port, Path("unit.dmr")).Status, 0);
    WriteAll(Path("changed.dmr"), WithElement(ReadAll(Path("unit.dmr")), "DelayTimeTD", "1234"));
    const TFerrinoResult text = Restore(port, Path("changed.dmr"));
    EXPECT_EQ(text.Status, 1);
    // The difference line, with the written and the read-back value, goes to stdout; the count of
    // failed items goes in the one error line on stderr.
    EXPECT_NE(text.Out.find("DelayTimeTD: written \"1234\", read back \"600\""), std::string::npos)
        << text.Out;
    ExpectOneErrorLine(text, "1 of ");

    const TFerrinoResult json = Restore(port, Path("changed.dmr"), {"--json"});
    EXPECT_EQ(json.Status, 1);
    const QJsonObject report = QJsonDocument::fromJson(QByteArray::fromStdString(json.Out)).object();
    EXPECT_FALSE(report["ok"].toBool());
    const QJsonArray differences = report["differences"].toArray();
    // Only DelayTimeTD was changed, so the JSON report holds exactly one difference.
    ASSERT_EQ(differences.size(), 1);
    EXPECT_EQ(differences[0].toObject()["item"].toString(), "DelayTimeTD");
}

TEST_F(FerrinoUnit, FileOfAnotherFirmwareTypeNeedsForce) {
    const std::string typeA = StartSim();
    ASSERT_EQ(Backup(typeA, Path("a.dmr")).Status, 0);
    const std::string typeB = StartSim({"--fw-type", "B"});
    // A default simulator writes firmware type "A" into its backup, which a type B unit refuses.
    const TFerrinoResult refused = Restore(typeB, Path("a.dmr"));
    EXPECT_EQ(refused.Status, 1);
    ExpectOneErrorLine(refused, "firmware type \"A\"");
    // --force restores the same file anyway, with status 0.
    const TFerrinoResult forced = Restore(typeB, Path("a.dmr"), {"--force"});
    EXPECT_EQ(forced.Status, 0) << forced.Err;
}

TEST_F(FerrinoUnit, LoginPasswordComesFromTheEnvironmentOnly) {
    const std::string port = StartSim({"--login", "tech:s3cret"});
    const struct {
        TArgs Args;
        std::map<std::string, std::string> Env;
        int Status;
        const char* Says;
    } cases[] = {
        {{"--login", "tech"}, {{"FERRINO_PASSWORD", "s3cret"}}, 0, ""},
        {{"--login", "tech"}, {{"FERRINO_PASSWORD", "wrong"}}, 1, "refused the login of tech"},
        {{"--login", "tech"}, {}, 2, "set FERRINO_PASSWORD or run ferrino on a terminal"},
        {{}, {}, 1, "demands a login"},
    };
    for (const auto& c : cases) {
        // Each case adds its own login arguments to the same info command.
        TArgs args{"info", "--port", port, "--connect-timeout", "10"};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        const TFerrinoResult r = Ferrino(args, c.Env);
        EXPECT_EQ(r.Status, c.Status) << c.Says << ": " << r.Err;
        if (c.Status != 0)
            ExpectOneErrorLine(r, c.Says);
        // In no case may the password appear on stderr.
        EXPECT_EQ(r.Err.find("s3cret"), std::string::npos);
    }
}

} // namespace

namespace {

TEST_F(FerrinoUnit, WatchCsvUntilCtrlCIsReadByPython) {
    // The CSV check below needs python3 with its csv module; without them the test is skipped.
    if (system("python3 -c 'import csv' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 is not installed";
    const std::string port = StartSim();
    TFerrinoRun run;
    run.Args = {"watch", "--port", port, "--csv", "--items", "PowerL1,PowerSum,Description,FWVersion"};
    run.InterruptAfterLines = 3; // the header and two rows
    // ferrino gets SIGINT after three stdout lines and must end with status 0, as after Ctrl+C.
    const TFerrinoResult r = RunFerrino(run);
    ASSERT_EQ(r.Status, 0) << r.Err;
    WriteAll(Path("watch.csv"), QByteArray::fromStdString(r.Out));
    // Every row has the header's columns, numbers with a decimal point, and a timestamp.
    const std::string check =
        "python3 -c \"import csv, sys, datetime\n"
        "rows = list(csv.reader(open(sys.argv[1], newline='')))\n"
        "assert rows[0] == ['time', 'PowerL1', 'PowerSum', 'Description', 'FWVersion'], rows[0]\n"
        "assert len(rows) >= 3, len(rows)\n"
        "for row in rows[1:]:\n"
        "    assert len(row) == 5, row\n"
        "    datetime.datetime.fromisoformat(row[0])\n"
        "    float(row[1]); float(row[2])\n"
        "    assert row[3] == 'Ferrino demo' and row[4] == '10', row\n\" " +
        S(Path("watch.csv"));
    // The script's exit status is 0 only if every assertion held.
    EXPECT_EQ(system(check.c_str()), 0) << r.Out;
}

TEST_F(FerrinoUnit, StatisticsExportsAreTheWindowsFiles) {
    const std::string port = StartSim({"--stat-date", "2018-06-13", "--seed", "5"});
    const struct {
        const char* Table;
        int Lines;
        const char* FirstDate;
        const char* LastDate;
    } cases[] = {
        {"week", 9, "12.6.2018;", "6.6.2018;"},
        {"month", 33, "12.6.2018;", "13.5.2018;"},
        {"year", 14, "1.6.2018;", "1.7.2017;"},
    };
    for (const auto& c : cases) {
        const QString file = Path(c.Table) + ".csv";
        const TFerrinoResult r = Ferrino({"stats", "--port", port, c.Table, S(file)});
        ASSERT_EQ(r.Status, 0) << r.Err;
        const QList<QByteArray> lines = ReadAll(file).split('\n');
        // Splitting after the final newline leaves one empty piece, hence one more than Lines.
        ASSERT_EQ(lines.size(), c.Lines + 1) << c.Table; // the last line ends too
        EXPECT_TRUE(lines[0].startsWith("date;Produced (")) << lines[0].toStdString();
        EXPECT_TRUE(lines[1].startsWith(c.FirstDate)) << lines[1].toStdString();
        // Index Lines - 2 is the oldest data row; Lines - 1 is the closing note.
        EXPECT_TRUE(lines[c.Lines - 2].startsWith(c.LastDate)) << lines[c.Lines - 2].toStdString();
        EXPECT_EQ(lines[c.Lines - 1], "Estimated values only! No exact data from utility meters available!;");
    }
    // The week file names the outputs and the pulse input as the window does.
    EXPECT_TRUE(ReadAll(Path("week.csv")).split('\n')[0].contains(";SSR 1 ("));
}

} // namespace

namespace {

TEST_F(FerrinoUnit, FlashWritesTheFirmwareAndTellsTheNewVersion) {
    const QString dump = Path("dump.hex");
    // --fw-dump makes the simulator write the firmware it receives into a hex file, which is
    // compared with the image below.
    const std::string port = StartSim({"--fw-dump", S(dump), "--reset-ms", "100"});
    const std::vector<uint8_t> image = RandomImage(1500, 11);
    const QString qmf = QString::fromStdString(MakeQmf(FHome.path().toStdString(), image, 0x4000));
    ASSERT_FALSE(qmf.isEmpty()) << "objcopy failed";

    const TFerrinoResult r = Ferrino({"flash", "--port", port, S(qmf)});
    ASSERT_EQ(r.Status, 0) << r.Err;
    // Not a terminal: plain progress lines up to the end, then the version after the restart.
    EXPECT_NE(r.Out.find("Downloading 100 %"), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find("the unit runs firmware version 1.0."), std::string::npos) << r.Out;
    // The dump holds exactly the image that was sent, byte for byte.
    EXPECT_EQ(HexFileData(FHome.path().toStdString(), S(dump)), image);

    // A damaged record: the codec refuses the file, in one line.
    QByteArray bad = ReadAll(qmf);
    // The second ':' starts the second record. Three characters on is a digit of that record, and
    // flipping it between '0' and '1' breaks the record.
    const qsizetype digit = bad.indexOf(':', bad.indexOf(':') + 1) + 3;
    bad[digit] = bad[digit] == '0' ? '1' : '0';
    WriteAll(Path("bad.qmf"), bad);
    const TFerrinoResult refused = Ferrino({"flash", "--port", port, S(Path("bad.qmf"))});
    EXPECT_EQ(refused.Status, 1);
    ExpectOneErrorLine(refused, "could not decode");
}

} // namespace
