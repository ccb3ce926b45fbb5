/*
 * Reads and writes the configurator's own XML files as a tree of TDemlorXmlNode under the hidden
 * holder node FNodes. SetText scans tag by tag and keeps a cursor on the open element, whose
 * parent link walks back up on each closing tag. Text writes the tree with two-space indentation
 * and CRLF line ends. The file methods add and strip the UTF-8 byte-order mark. Values stay in
 * their escaped form, and Decode or Escape converts them only for display.
 */
#include "DemlorXml.h"

#include <QFile>
#include <QSaveFile>

namespace {

// `&amp;` is replaced last so that an escaped entity survives one level. Example: the stored text
// `&amp;lt;` becomes `&lt;`, not `<`.
QString Decode(QString Text) {
    Text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    Text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    Text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return Text;
}

// `&` is replaced first so that the ampersands added for `<` and `>` are not escaped again.
// Example: `a<b` becomes `a&lt;b`, not `a&amp;lt;b`.
QString Escape(QString Text) {
    Text.replace('&', QLatin1String("&amp;"));
    Text.replace('<', QLatin1String("&lt;"));
    Text.replace('>', QLatin1String("&gt;"));
    return Text;
}

// The three-byte UTF-8 byte-order mark.
const QByteArray KBom("\xEF\xBB\xBF");

// Recursion depth equals the tree depth. Names and values are written as stored, with no escaping
// here.
void WriteNode(const TDemlorXmlNode& Node, int Level, QStringList& Lines) {
    const QString indent(2 * Level, ' ');
    // Only a leaf writes its value, on one line. The value of an element that has children is not
    // written at all.
    if (Node.Children().empty()) {
        Lines << QStringLiteral("%1<%2>%3</%2>").arg(indent, Node.Name(), Node.AsString());
        return;
    }
    Lines << QStringLiteral("%1<%2>").arg(indent, Node.Name());
    for (const auto& child : Node.Children())
        WriteNode(*child, Level + 1, Lines);
    Lines << QStringLiteral("%1</%2>").arg(indent, Node.Name());
}

} // namespace

QString TDemlorXmlNode::AsDisplayString() const {
    return Decode(FValue);
}
void TDemlorXmlNode::SetAsDisplayString(const QString& Text) {
    SetAsString(Escape(Text));
}
// A text containing a zero character is dropped, and the previous value stays.
void TDemlorXmlNode::SetAsString(const QString& Text) {
    if (!Text.contains(QChar(0)))
        FValue = Text;
}

TDemlorXmlNode* TDemlorXmlNode::Add(const QString& Name) {
    FChildren.push_back(std::make_unique<TDemlorXmlNode>(Name));
    // Top-level nodes get &FNodes as parent, which SetText uses to tell when it is back at the
    // top.
    FChildren.back()->FParent = this;
    return FChildren.back().get();
}

// The name comparison is case-sensitive, and SetText lower-cases tag names, so lookups in parsed
// files need lower-case names.
TDemlorXmlNode* TDemlorXmlNode::Child(const QString& Name) const {
    for (const auto& child : FChildren)
        if (child->FName == Name)
            return child.get();
    return nullptr;
}

// Recurses through the whole subtree of Other, copying names and stored (escaped) values.
void TDemlorXmlNode::AddCopy(const TDemlorXmlNode& Other) {
    TDemlorXmlNode* copy = Add(Other.FName);
    copy->FValue = Other.FValue;
    for (const auto& child : Other.FChildren)
        copy->AddCopy(*child);
}

// The first top-level element, or null for an empty document.
TDemlorXmlNode* TDemlorXml::Root() const {
    return FNodes.Children().empty() ? nullptr : FNodes.Children().front().get();
}

// The parsed elements are appended after any already present, and the cursor starts at the top
// level.
bool TDemlorXml::SetText(const QString& Text, QString* Error) {
    TDemlorXmlNode* current = nullptr;
    qsizetype pos = Text.indexOf('<');
    auto fail = [Error](const char* Message) {
        if (Error)
            *Error = QString::fromLatin1(Message);
        return false;
    };
    // pos becomes -1 when no further `<` exists, which ends the loop.
    while (pos >= 0 && pos < Text.size()) {
        const qsizetype close = Text.indexOf('>', pos);
        // A `<` with no `>` after it ends parsing quietly with success.
        if (close < 0)
            break;
        // The whole tag text, attributes included, is lower-cased.
        const QString tag = Text.mid(pos + 1, close - pos - 1).toLower();
        // Closing tag names are not compared with the open element, so any closing tag closes the
        // current one.
        if (tag.startsWith('/')) {
            if (!current)
                return fail("XML parsing error: Open tag not found.");
            // Leaving a top-level element returns the cursor to null, so text that follows it
            // counts as outside any tag.
            current = current->Parent() == &FNodes ? nullptr : current->Parent();
        } else if (!tag.startsWith('?')) {
            QString name = tag.trimmed();
            const qsizetype space = name.indexOf(' ');
            // Attributes are cut off only when the tag has both a space and `=`. Example: `item
            // id=3` gives `item`, while `a b` stays `a b` as the name.
            if (space > 0 && name.contains('='))
                name = name.left(space);
            current = (current ? current : &FNodes)->Add(name);
        }
        // The text run lies between this `>` and the next `<`, or runs to the end of the text when
        // there is none.
        const qsizetype next = Text.indexOf('<', close + 1);
        QString run = Text.mid(close + 1, (next < 0 ? Text.size() : next) - close - 1);
        // Line breaks are removed and the run is trimmed, so indentation between tags leaves no
        // value. Example: `<a></a>` keeps an empty value.
        run.remove('\r').remove('\n');
        run = run.trimmed();
        // After a closing tag the cursor is the parent, so in `<a><b>x</b>y</a>` the text `y`
        // becomes a's value.
        if (!run.isEmpty()) {
            if (!current)
                return fail("XML parsing error: Value outside tag.");
            current->SetAsString(run);
        }
        pos = next;
    }
    return true;
}

QString TDemlorXml::Text() const {
    // An empty document gives an empty string with no XML declaration.
    if (FNodes.Children().empty())
        return {};
    QStringList lines;
    // The encoding attribute is written only when SetEncoding was given a non-empty name.
    lines << (FEncoding.isEmpty() ? QStringLiteral("<?xml version=\"1.0\"?>")
                                  : QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(FEncoding));
    for (const auto& node : FNodes.Children())
        WriteNode(*node, 0, lines);
    // Every line, the last included, ends with CRLF.
    return lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
}

bool TDemlorXml::LoadFromFile(const QString& FileName, QString* Error) {
    QFile file(FileName);
    // A missing file counts as success and leaves the document unchanged.
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        if (Error)
            *Error = file.errorString();
        return false;
    }
    QByteArray bytes = file.readAll();
    // A leading byte-order mark is dropped so it does not reach the parser as text.
    if (bytes.startsWith(KBom))
        bytes.remove(0, KBom.size());
    // SetText appends, so loading into a non-empty document adds to what is already there.
    return SetText(QString::fromUtf8(bytes), Error);
}

// The byte-order mark is always written in front of the UTF-8 text.
bool TDemlorXml::SaveToFile(const QString& FileName, QString* Error) const {
    QSaveFile file(FileName);
    const QByteArray bytes = KBom + Text().toUtf8();
    // The checks run in order, so commit is reached only after a full write. QSaveFile discards an
    // uncommitted temporary file, which leaves the old file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (Error)
            *Error = file.errorString();
        return false;
    }
    return true;
}
