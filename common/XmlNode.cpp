/*
 * Implements TXmlNode: a name, a value kept in stored form, and extras holding children and
 * attributes that are created on demand. Non-const accessors create the extras; const ones return
 * shared empty lists instead, so reading a node never allocates. The dialect lives in the name's
 * spare flag bit. It decides how a tag splits into attributes, whether values are escaped, and
 * which entities decode. Typed getters throw EXmlError on bad stored text, while the ChildAs
 * getters fall back to a default.
 */
#include "NumberText.h"
#include "RegionalSettings.h"
#include "TextUtils.h"
#include "Xml.h"

#include <algorithm>
#include <cctype>

struct TXmlNode::TExtras {
    // Children point back to AOwner as their parent list owner.
    TExtras(TXmlNode* AOwner, TXmlDialect ADialect) : Children(AOwner, ADialect), Attributes(ADialect) {}
    TXmlNodeList Children;
    TXmlNodeAttributes Attributes;
};

namespace {

const TXmlNodeList& EmptyNodeList() {
    static const TXmlNodeList empty(nullptr);
    return empty;
}

const TXmlNodeAttributes& EmptyAttributes() {
    static const TXmlNodeAttributes empty;
    return empty;
}

// Name and attributes of a tag text; attribute values must be double-quoted.
void ParseAttributes(std::string_view ARest, TXmlNodeAttributes& AAttributes) {
    if (AAttributes.Dialect() == TXmlDialect::Configurator) {
        // One attribute: the name up to "=", everything after it the value.
        const size_t eq = ARest.find('=');
        if (eq != std::string_view::npos)
            AAttributes.AddPair(ARest.substr(0, eq), ARest.substr(eq + 1));
        return;
    }
    // Example: id="7" gives (id, 7). An unterminated id="7 gives (id, 7) and stops, and trailing
    // text without '=' is dropped.
    while (!ARest.empty()) {
        const size_t eq = ARest.find('=');
        if (eq == std::string_view::npos)
            break;
        const std::string_view name = ARest.substr(0, eq);
        ARest = TrimChars(ARest.substr(eq + 1), kBlankChars);
        if (!ARest.empty() && ARest.front() == '"')
            ARest.remove_prefix(1);
        const size_t quote = ARest.find('"');
        if (quote == std::string_view::npos) {
            AAttributes.AddPair(name, ARest);
            break;
        }
        AAttributes.AddPair(name, ARest.substr(0, quote));
        ARest = ARest.substr(quote + 1);
    }
}

[[noreturn]] void InvalidValue(const std::string& AText, const char* AKind) {
    throw EXmlError("'" + AText + "' is not a valid " + AKind + " value");
}

} // namespace

TXmlNode::TXmlNode(TXmlDialect ADialect) {
    // The flag is set only for the configurator dialect; Dialect() reads it back.
    FName.SetFlag(ADialect == TXmlDialect::Configurator);
}

TXmlNode::~TXmlNode() {
    if (!IsLeafNode())
        FExtras->Children.Clear();
}

TXmlNode::TExtras& TXmlNode::Extras() {
    // Any non-const Children() or Attributes() call allocates the extras, even just to read them.
    if (!FExtras)
        FExtras = std::make_unique<TExtras>(this, Dialect());
    return *FExtras;
}

void TXmlNode::DetachChildren(std::vector<std::unique_ptr<TXmlNode>>& AInto) {
    if (!FExtras)
        return;
    // Moves the children out and leaves this node's list empty; no child's parent link is changed
    // here.
    for (auto& child : FExtras->Children.FList)
        AInto.push_back(std::move(child));
    FExtras->Children.FList.clear();
}

void TXmlNode::SetName(std::string_view AText) {
    ApplyTag(AText, nullptr, false);
}

void TXmlNode::ApplyTag(std::string_view AText, TXmlNameCache* ACache, bool ALowerCaseName) {
    // Old attributes go first, even when the new tag has none.
    if (FExtras)
        FExtras->Attributes.Clear();
    if (!AText.empty() && AText.front() == '<')
        AText.remove_prefix(1);
    if (!AText.empty() && AText.back() == '>')
        AText.remove_suffix(1);
    AText = TrimChars(AText, kBlankChars);
    std::string_view name = AText;
    // A name is split only when the text holds an '='. Example: <item id="3"> gives name item with
    // attribute id, while "a b" stays the whole name.
    if (AText.find('=') != std::string_view::npos) {
        const size_t space = AText.find(' ');
        name = AText.substr(0, space);
        if (space != std::string_view::npos)
            ParseAttributes(AText.substr(space + 1), Extras().Attributes);
    }
    std::string lowered;
    if (ALowerCaseName) {
        // Lowercasing happens before interning, so the pool holds the lowered form.
        lowered = LowerCaseAscii(name);
        name = lowered;
    }
    // Without a cache, or when the pool refuses the name, the node keeps its own copy.
    const std::string* pooled = ACache ? ACache->Intern(name) : nullptr;
    if (pooled)
        FName.AssignShared(pooled);
    else
        FName.Assign(name);
}

TXmlNodeList& TXmlNode::Children() {
    return Extras().Children;
}

const TXmlNodeList& TXmlNode::Children() const {
    return FExtras ? FExtras->Children : EmptyNodeList();
}

TXmlNodeAttributes& TXmlNode::Attributes() {
    return Extras().Attributes;
}

const TXmlNodeAttributes& TXmlNode::Attributes() const {
    return FExtras ? FExtras->Attributes : EmptyAttributes();
}

TXmlNodeAttribute& TXmlNode::Attribute() {
    TXmlNodeAttributes& attributes = Attributes();
    // Ensures slot 0 exists by adding an empty pair when there are no attributes.
    if (attributes.Count() == 0)
        attributes.AddPair("", "");
    return *attributes[0];
}

int32_t TXmlNode::Level() const {
    int32_t level = 0;
    // Counts ancestors, so a node with no parent is level 0.
    for (const TXmlNode* node = FParent; node; node = node->FParent)
        ++level;
    return level;
}

bool TXmlNode::IsLeafNode() const {
    return !FExtras || FExtras->Children.Empty();
}

void TXmlNode::Clear() {
    // Name and value are kept; only attributes and children go.
    if (FExtras) {
        FExtras->Attributes.Clear();
        FExtras->Children.Clear();
    }
}

// Copies name, value and attributes but not children.
void TXmlNode::CopyOwnData(const TXmlNode& ASource) {
    FName.CopyFrom(ASource.FName);
    FValue = ASource.FValue;
    if (ASource.Attributes().Count() > 0)
        Attributes().Assign(ASource.Attributes());
    else if (FExtras)
        FExtras->Attributes.Clear();
}

void TXmlNode::Assign(const TXmlNode& ASource) {
    if (&ASource == this)
        return;
    // Built aside first (the source may be a descendant of this node), breadth by breadth
    // from a work list, so deep trees never recurse.
    TXmlNode copy(Dialect());
    copy.CopyOwnData(ASource);
    std::vector<std::pair<const TXmlNode*, TXmlNode*>> pending{{&ASource, &copy}};
    while (!pending.empty()) {
        // Each target gets copies of its source's children, and only children with their own
        // children are queued for another round.
        const auto [source, target] = pending.back();
        pending.pop_back();
        for (const auto& child : source->Children()) {
            // Each copy takes its source child's dialect, while the root copy takes this node's.
            auto node = std::make_unique<TXmlNode>(child->Dialect());
            node->CopyOwnData(*child);
            TXmlNode* added = target->Children().PokeNode(std::move(node));
            if (!child->IsLeafNode())
                pending.emplace_back(child.get(), added);
        }
    }
    // This node's own data and children are replaced only after the whole copy exists.
    Clear();
    CopyOwnData(copy);
    if (!copy.IsLeafNode()) {
        for (auto& child : copy.FExtras->Children.FList)
            Children().Adopt(child);
        copy.FExtras->Children.FList.clear();
    }
}

void TXmlNode::EnumerateNodes(const std::function<void(TXmlNode&)>& AFunc) {
    // Uses the non-const Children(), so a leaf gets its extras allocated.
    for (const auto& child : Children())
        AFunc(*child);
}

TXmlNode* TXmlNode::FindChild(std::string_view AName) const {
    return Children().Find(AName);
}

namespace {
// Letters, digits, "_", "-", ".", ":" and UTF-8 bytes: such a name always reads back.
bool PlainName(std::string_view AName) {
    // An empty name is never plain.
    return !AName.empty() && std::all_of(AName.begin(), AName.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x80 || std::isalnum(u) || c == '_' || c == '-' || c == '.' || c == ':';
    });
}

bool SameAttributes(const TXmlNodeAttributes& A, const TXmlNodeAttributes& B) {
    if (A.Count() != B.Count())
        return false;
    for (int32_t i = 0; i < A.Count(); ++i)
        if (A[i]->Name() != B[i]->Name() || A[i]->Value() != B[i]->Value())
            return false;
    return true;
}
} // namespace

// Rebuilds the tag as AddTag would write it and reparses it with ApplyTag. The result is true only
// if the same name and attributes come back. Example: name a with attribute (n, x"y) builds a
// n="x"y", which reparses as (n, x), so the answer is false.
bool TXmlNode::TagReadsBack() const {
    const TXmlNodeAttributes& attributes = Attributes();
    const bool configurator = Dialect() == TXmlDialect::Configurator;
    // The configurator writes its one attribute only when it has a name.
    const int32_t written = configurator ? (attributes.Count() > 0 && !attributes[0]->Name().empty() ? 1 : 0)
                                         : attributes.Count();
    if (written == 0 && PlainName(Name()))
        return true;
    std::string tag = Name();
    for (int32_t i = 0; i < written; ++i)
        tag.append(" ")
            .append(attributes[i]->Name())
            .append("=\"")
            .append(attributes[i]->Value())
            .append("\"");
    // Read as the parser reads it: "/" closes, "?" declares, a final "/" ends an empty element.
    if (!tag.empty() && (tag.front() == '/' || tag.front() == '?'))
        return false;
    // A standard name such as br/ would read back as an empty element.
    if (!configurator && !tag.empty() && tag.back() == '/')
        return false;
    if (tag.find('>') != std::string::npos)
        return false;
    TXmlNode probe(Dialect());
    // Without a cache, ApplyTag stores the probe's name as its own copy, leaving the pool
    // untouched.
    probe.ApplyTag(tag, nullptr, false);
    if (probe.Name() != Name())
        return false;
    if (!configurator)
        return SameAttributes(probe.Attributes(), attributes);
    return written == 0
               ? probe.Attributes().Count() == 0
               : probe.Attributes().Count() == 1 && probe.Attributes()[0]->Name() == attributes[0]->Name() &&
                     probe.Attributes()[0]->Value() == attributes[0]->Value();
}

void TXmlNode::SetAsString(std::string_view AValue) {
    // Standard values are escaped. A configurator value containing a NUL byte is ignored, and the
    // old value stays.
    if (Dialect() == TXmlDialect::Standard)
        FValue = XmlEscapeText(AValue);
    else if (AValue.find('\0') == std::string_view::npos)
        FValue.assign(AValue);
}

std::string TXmlNode::AsDisplayString() const {
    // Decoding depends on the dialect; only the standard dialect decodes &pos;.
    return XmlDecodeText(FValue, Dialect());
}

void TXmlNode::SetAsDisplayString(std::string_view AValue) {
    // Escapes in either dialect, unlike SetAsString.
    FValue = XmlEscapeText(AValue);
}

int32_t TXmlNode::AsInteger() const {
    int32_t value = 0;
    // Parses the stored text, not the decoded one.
    if (!TryReadIntegerText(FValue, value))
        InvalidValue(FValue, "integer");
    return value;
}

bool TXmlNode::AsBoolean() const {
    // Only the low byte counts: 256 reads as false, 257 as true.
    return (AsInteger() & 0xFF) != 0;
}

double TXmlNode::AsFloat() const {
    double value = 0;
    if (!TryReadFloatText(FValue, value))
        InvalidValue(FValue, "floating point");
    return value;
}

TDateTime TXmlNode::AsDateTime() const {
    TDateTime value = 0;
    if (!TryTextToDateTime(FValue, *RegionalSettings(), value))
        InvalidValue(FValue, "date and time");
    return value;
}

void TXmlNode::SetAsInteger(int32_t AValue) {
    FValue = std::to_string(AValue);
}

void TXmlNode::SetAsBoolean(bool AValue) {
    FValue.assign(1, AValue ? '1' : '0');
}

void TXmlNode::SetAsFloat(double AValue) {
    // Writes the regional decimal separator, going through SetAsString so the dialect's escaping
    // applies.
    SetAsString(FloatToShortestText(AValue, RegionalSettings()->DecimalSeparator));
}

void TXmlNode::SetAsDateTime(TDateTime AValue) {
    SetAsString(DateTimeToText(AValue, *RegionalSettings()));
}

std::string TXmlNode::ChildAsString(std::string_view AName, std::string_view ADefault) const {
    const TXmlNode* child = FindChild(AName);
    return child ? child->AsDisplayString() : std::string(ADefault);
}

int32_t TXmlNode::ChildAsInteger(std::string_view AName, int32_t ADefault) const {
    const TXmlNode* child = FindChild(AName);
    int32_t value = 0;
    // Bad or missing text gives ADefault instead of throwing.
    return child && TryReadIntegerText(child->AsDisplayString(), value) ? value : ADefault;
}

bool TXmlNode::ChildAsBoolean(std::string_view AName, bool ADefault) const {
    const TXmlNode* child = FindChild(AName);
    if (!child)
        return ADefault;
    const std::string text = child->AsDisplayString();
    int32_t value = 0;
    // The whole integer counts here, so 256 is true, unlike AsBoolean's low-byte test. Other text
    // is matched against true and false without regard to ASCII case, and anything else gives
    // ADefault.
    if (TryReadIntegerText(text, value))
        return value != 0;
    if (SameTextAscii(text, "true"))
        return true;
    if (SameTextAscii(text, "false"))
        return false;
    return ADefault;
}

double TXmlNode::ChildAsFloat(std::string_view AName, double ADefault) const {
    const TXmlNode* child = FindChild(AName);
    double value = 0;
    return child && TryReadFloatText(child->AsDisplayString(), value) ? value : ADefault;
}

TDateTime TXmlNode::ChildAsDateTime(std::string_view AName, TDateTime ADefault) const {
    const TXmlNode* child = FindChild(AName);
    TDateTime value = 0;
    // Parses with the current regional settings; a missing child or unreadable text gives
    // ADefault.
    return child && TryTextToDateTime(child->AsDisplayString(), *RegionalSettings(), value) ? value
                                                                                            : ADefault;
}
