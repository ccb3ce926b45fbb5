/*
 * Loads and saves the configurator's XML files around TXml. Loading reads the file with a size
 * bound, parses it, and then rescans the accepted text with EarlyEndLine to tell a complete file
 * from one the parser accepted although it stops short. Saving serializes first and writes only
 * when that succeeded. Every message goes through Tell, so a null Message or Error pointer is
 * allowed.
 */
#include "XmlFiles.h"

#include "BoundedFile.h"

#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <optional>

namespace {

int LineAt(std::string_view Text, size_t Pos) {
    return 1 +
           static_cast<int>(std::count(Text.begin(), Text.begin() + static_cast<std::ptrdiff_t>(Pos), '\n'));
}

// The line where a text the parser accepted stops short: a tag without its ">" (the parser
// drops it), or the last line when elements are still open. Tags are counted as the
// configurator's dialect reads them: no self-closing tags, "<?...>" opens nothing.
std::optional<int> EarlyEndLine(std::string_view Text) {
    size_t depth = 0;
    for (size_t pos = Text.find('<'); pos != std::string_view::npos; pos = Text.find('<', pos + 1)) {
        const size_t close = Text.find('>', pos + 1);
        // A "<" with no ">" after it is the place the text stops.
        if (close == std::string_view::npos)
            return LineAt(Text, pos);
        // "<>" has no first character and counts as an opening tag.
        const char first = close > pos + 1 ? Text[pos + 1] : '\0';
        if (first == '/')
            depth -= depth > 0 ? 1 : 0;
        else if (first != '?')
            ++depth;
        // Scanning resumes after the ">", so a "<" inside the tag is skipped.
        pos = close;
    }
    if (depth == 0)
        return std::nullopt;
    const size_t last = Text.find_last_not_of(" \t\r\n");
    // Elements still open are reported at the last non-blank character. For example, "<a><b></b>"
    // leaves depth 1 and names the line of the final ">".
    return LineAt(Text, last == std::string_view::npos ? 0 : last);
}

void Tell(QString* Message, const QString& Text) {
    if (Message)
        *Message = Text;
}

} // namespace

TXmlLoad LoadXmlFile(TXml& Xml, const QString& FileName, QString* Message) {
    // A missing file loads nothing and leaves Xml untouched.
    if (!QFileInfo::exists(FileName))
        return TXmlLoad::Loaded;
    QByteArray bytes;
    QString problem;
    if (!ReadBoundedFile(FileName, kMaxInputFileSize, bytes, problem)) {
        Tell(Message, QStringLiteral("The file %1 was not read: %2.").arg(FileName, problem));
        return TXmlLoad::Failed;
    }
    const std::string_view text(bytes.constData(), static_cast<size_t>(bytes.size()));
    std::string error;
    if (!Xml.TrySetText(text, &error)) {
        Tell(Message, QString::fromStdString(error));
        return TXmlLoad::Failed;
    }
    // Checked only after a successful parse, so an early end never hides a parse error.
    if (const std::optional<int> line = EarlyEndLine(text)) {
        Tell(
            Message,
            QStringLiteral("The file ends early (line %1); the values after it were not loaded.").arg(*line));
        return TXmlLoad::EndsEarly;
    }
    return TXmlLoad::Loaded;
}

bool SaveXmlFile(const TXml& Xml, const QString& FileName, QString* Error) {
    std::string text;
    try {
        // Text may throw EXmlError; nothing is opened or written until it succeeds.
        text = Xml.Text();
    } catch (const EXmlError& e) {
        Tell(Error, QString::fromStdString(e.what()));
        return false;
    }
    QByteArray bytes("\xEF\xBB\xBF");
    bytes.append(text.data(), static_cast<qsizetype>(text.size()));
    QSaveFile file(FileName);
    // Open, full write and commit run in this order. The first failure stops the rest, and its
    // errorString becomes the message.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (Error)
            *Error = file.errorString();
        return false;
    }
    return true;
}
