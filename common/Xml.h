#pragma once
// The in-house XML document: a forgiving, non-validating reader that keeps element
// text in its escaped form, and an indenting CR LF writer. Texts are UTF-8.
//
// The configurator's older variant is the dialect TXmlDialect::Configurator of the
// same classes: one attribute per node, element names lower-cased while parsing,
// text runs trimmed and stored unescaped, exact name lookup, no self-closing tags,
// files written with the UTF-8 byte-order mark.
//
// Nothing here recurses over the tree depth: parsing, writing, copying and
// destroying are iterative, so any nesting depth is safe for the stack; indentation
// stops growing at kXmlMaxIndentLevel, so the written text stays linear in the tree's size.
#include "ByteScrambler.h"
#include "DateTime.h"
#include "XmlName.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

enum class TXmlDialect : uint8_t { Standard, Configurator };

// Every failure of the document classes: parse errors, file errors, invalid typed values.
class EXmlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The two parse errors; the nodes parsed before the error stay in the document.
class EXmlParseError : public EXmlError {
public:
    using EXmlError::EXmlError;
};

inline constexpr const char* kXmlErrValueOutsideTag = "XML parsing error: Value outside tag.";
inline constexpr const char* kXmlErrOpenTagNotFound = "XML parsing error: Open tag not found.";

// Nesting levels that are indented; deeper elements keep this indentation.
inline constexpr size_t kXmlMaxIndentLevel = 32;

class TXmlNode;

// An attribute; name and value are stored escaped and not decoded on reading.
class TXmlNodeAttribute {
public:
    explicit TXmlNodeAttribute(TXmlDialect ADialect = TXmlDialect::Standard) : FDialect(ADialect) {}

    const std::string& Name() const { return FName; }
    const std::string& Value() const { return FValue; }
    // Trimmed of characters 0, 9, 10, 13 and space, then "'" -> "&apos;" and '"' -> "&quot;"
    // (configurator dialect: trimmed, values lose every double quote, no escaping).
    void SetName(std::string_view AName);
    void SetValue(std::string_view AValue);
    void Assign(const TXmlNodeAttribute& ASource);

private:
    std::string FName;
    std::string FValue;
    TXmlDialect FDialect;
};

// Owning list of attributes in document order.
class TXmlNodeAttributes {
public:
    explicit TXmlNodeAttributes(TXmlDialect ADialect = TXmlDialect::Standard) : FDialect(ADialect) {}

    TXmlNodeAttribute* AddPair(std::string_view AName, std::string_view AValue);
    // Names compared ignoring ASCII letter case; the value returned in stored form.
    bool Find(std::string_view AName, std::string& AValue) const;
    const TXmlNodeAttribute* Find(std::string_view AName) const;
    void Assign(const TXmlNodeAttributes& ASource);
    void Clear() { FList.clear(); }
    void Delete(int32_t AIndex);

    int32_t Count() const { return static_cast<int32_t>(FList.size()); }
    TXmlNodeAttribute* Items(int32_t AIndex) const { return FList.at(static_cast<size_t>(AIndex)).get(); }
    TXmlNodeAttribute* operator[](int32_t AIndex) const { return Items(AIndex); }
    TXmlDialect Dialect() const { return FDialect; }

private:
    std::vector<std::unique_ptr<TXmlNodeAttribute>> FList;
    TXmlDialect FDialect;
};

// Owning, ordered list of nodes: the children of a node, or a document's top-level nodes.
class TXmlNodeList {
public:
    using TStorage = std::vector<std::unique_ptr<TXmlNode>>;

    explicit TXmlNodeList(TXmlNode* AParent, TXmlDialect ADialect = TXmlDialect::Standard);
    ~TXmlNodeList();
    TXmlNodeList(const TXmlNodeList&) = delete;
    TXmlNodeList& operator=(const TXmlNodeList&) = delete;

    // A new node with the name (attributes parsed as for TXmlNode::SetName), appended.
    TXmlNode* Add(std::string_view AName);
    // A new node with the name and the text (through SetAsString), appended.
    TXmlNode* AddNode(std::string_view AName, std::string_view AValue);
    // Appends an existing node and takes ownership; it becomes a child of this list's parent.
    TXmlNode* PokeNode(std::unique_ptr<TXmlNode> ANode);
    // Removes the node from the list without destroying it; null when it is not here.
    std::unique_ptr<TXmlNode> PeekNode(const TXmlNode* ANode);
    std::unique_ptr<TXmlNode> PeekNode(int32_t AIndex);
    // Replaces (and destroys) the node at AIndex.
    TXmlNode* SetNode(int32_t AIndex, std::unique_ptr<TXmlNode> ANode);
    // Removes and destroys.
    void DeleteNode(const TXmlNode* ANode);
    void DeleteNode(int32_t AIndex);
    void Clear();
    // Deep copy of the source's nodes (replacing this list's nodes).
    void Assign(const TXmlNodeList& ASource);

    int32_t Count() const { return static_cast<int32_t>(FList.size()); }
    bool Empty() const { return FList.empty(); }
    TXmlNode* Items(int32_t AIndex) const { return FList.at(static_cast<size_t>(AIndex)).get(); }
    TXmlNode* operator[](int32_t AIndex) const { return Items(AIndex); }
    int32_t IndexOf(const TXmlNode* ANode) const;
    // The first node, or null.
    TXmlNode* Root() const { return FList.empty() ? nullptr : FList.front().get(); }
    // The first node whose name equals AName ignoring ASCII letter case (configurator
    // dialect: exactly); null when none does.
    TXmlNode* Find(std::string_view AName) const;

    TXmlNode* Parent() const { return FParent; }
    TXmlDialect Dialect() const { return FDialect; }
    TStorage::const_iterator begin() const { return FList.begin(); }
    TStorage::const_iterator end() const { return FList.end(); }

private:
    friend class TXmlNode;
    friend class TXmlParser;
    TXmlNode* Adopt(std::unique_ptr<TXmlNode>& ANode);

    TXmlNode* FParent;
    TStorage FList;
    TXmlDialect FDialect;
};

class TXmlNode {
public:
    explicit TXmlNode(TXmlDialect ADialect = TXmlDialect::Standard);
    ~TXmlNode();
    TXmlNode(const TXmlNode&) = delete;
    TXmlNode& operator=(const TXmlNode&) = delete;

    const std::string& Name() const { return FName.Get(); }
    // Clears the attributes; strips a leading "<" and a trailing ">", trims, and when the
    // text holds "=" takes the name up to the first space and parses the rest as
    // name="value" attributes.
    void SetName(std::string_view AText);

    TXmlNode* Parent() const { return FParent; }
    TXmlNodeList& Children();
    const TXmlNodeList& Children() const;
    TXmlNodeAttributes& Attributes();
    const TXmlNodeAttributes& Attributes() const;
    // The first attribute, created empty when there is none.
    TXmlNodeAttribute& Attribute();
    // Number of ancestors.
    int32_t Level() const;
    bool IsLeafNode() const;
    TXmlDialect Dialect() const { return FName.Flag() ? TXmlDialect::Configurator : TXmlDialect::Standard; }
    // Removes attributes and children (name and text stay).
    void Clear();
    // Deep copy of name, text, attributes and children (the parent stays).
    void Assign(const TXmlNode& ASource);
    // Calls AFunc for each child in order.
    void EnumerateNodes(const std::function<void(TXmlNode&)>& AFunc);
    // First child with that name (TXmlNodeList::Find), or null.
    TXmlNode* FindChild(std::string_view AName) const;
    // Whether the opening tag the writer makes of name and attributes reads back as the
    // same name and attributes (a name such as "a/" or "?b" would read as another tag).
    bool TagReadsBack() const;

    // Stored (escaped) text.
    const std::string& AsString() const { return FValue; }
    // Escapes "&", "<", ">" (configurator dialect: stores unchanged; a text holding a zero
    // character is ignored).
    void SetAsString(std::string_view AValue);
    // Decoded text.
    std::string AsDisplayString() const;
    // Escapes "&", "<", ">" in both dialects.
    void SetAsDisplayString(std::string_view AValue);
    // Stores the text exactly as given (already escaped).
    void SetRawValue(std::string_view AValue) { FValue.assign(AValue); }

    // Typed getters; EXmlError on invalid text.
    int32_t AsInteger() const;
    bool AsBoolean() const;
    double AsFloat() const;
    TDateTime AsDateTime() const;
    void SetAsInteger(int32_t AValue);
    void SetAsBoolean(bool AValue);
    void SetAsFloat(double AValue);
    void SetAsDateTime(TDateTime AValue);

    // Typed child getters: the child found by name, its decoded text; the default when the
    // child is missing or its text invalid. They never fail.
    std::string ChildAsString(std::string_view AName, std::string_view ADefault) const;
    int32_t ChildAsInteger(std::string_view AName, int32_t ADefault) const;
    bool ChildAsBoolean(std::string_view AName, bool ADefault) const;
    double ChildAsFloat(std::string_view AName, double ADefault) const;
    TDateTime ChildAsDateTime(std::string_view AName, TDateTime ADefault) const;

private:
    friend class TXmlNodeList;
    friend class TXmlParser;
    struct TExtras;
    TExtras& Extras();
    // SetName's work; the parser passes its name cache and the configurator's lower-casing.
    void ApplyTag(std::string_view AText, TXmlNameCache* ACache, bool ALowerCaseName);
    void CopyOwnData(const TXmlNode& ASource);
    // Moves every descendant out into AInto (children first detached), without recursion.
    void DetachChildren(std::vector<std::unique_ptr<TXmlNode>>& AInto);

    // Kept small: a parsed document holds one node per element, mostly leaves.
    TXmlName FName; // its flag bit marks the configurator dialect
    std::string FValue;
    TXmlNode* FParent = nullptr;
    // Children and attributes, allocated on first use: most nodes are leaves without attributes.
    std::unique_ptr<TExtras> FExtras;
};

// The document.
class TXml {
public:
    explicit TXml(TXmlDialect ADialect = TXmlDialect::Standard);
    ~TXml();
    TXml(const TXml&) = delete;
    TXml& operator=(const TXml&) = delete;

    // The written document (empty without top-level nodes); EXmlError, naming the element,
    // when a tag would not read back as itself (see TXmlNode::TagReadsBack).
    std::string Text() const;
    // Parses AText and appends what it reads to the top-level nodes; EXmlParseError on the
    // two parse errors (the nodes read so far stay).
    void SetText(std::string_view AText);
    // Like SetText, but reports a parse error as false with its text in AError.
    bool TrySetText(std::string_view AText, std::string* AError = nullptr);
    // Like Text, with leaf texts decoded.
    std::string DisplayText() const;

    // Nothing happens when the file does not exist; EXmlError when it cannot be read.
    void LoadFromFile(const std::string& AFileName);
    // EXmlError when the file cannot be written.
    void SaveToFile(const std::string& AFileName) const;
    void LoadFromStream(std::istream& AStream);
    void SaveToStream(std::ostream& AStream) const;
    // LZMA-packed, "CSE"-prefixed, scrambled file; nothing happens when the file does not
    // exist; EXmlError on unreadable or corrupt content.
    void LoadFromEncryptedFile(const std::string& AFileName);
    void SaveToEncryptedFile(const std::string& AFileName) const;

    // A quick check whether a text looks like an XML document.
    static bool IsXML(std::string_view AText, bool AWithDeclaration);

    bool AutoIndent() const { return FAutoIndent; }
    void SetAutoIndent(bool AValue) { FAutoIndent = AValue; }
    const std::string& Encoding() const { return FEncoding; }
    void SetEncoding(std::string_view AValue) { FEncoding.assign(AValue); }
    bool IncludeHeader() const { return FIncludeHeader; }
    void SetIncludeHeader(bool AValue) { FIncludeHeader = AValue; }
    bool LineBreaks() const { return FLineBreaks; }
    void SetLineBreaks(bool AValue) { FLineBreaks = AValue; }
    bool KeepLineBreaksInValues() const { return FKeepLineBreaksInValues; }
    void SetKeepLineBreaksInValues(bool AValue) { FKeepLineBreaksInValues = AValue; }
    TXmlDialect Dialect() const { return FDialect; }
    // Key of the encrypted files' scrambler (the built-in one unless set).
    TScramblerKey ScramblerKey() const { return FScramblerKey; }
    void SetScramblerKey(TScramblerKey AKey) { FScramblerKey = AKey; }

    TXmlNodeList& Nodes() { return FNodes; }
    const TXmlNodeList& Nodes() const { return FNodes; }
    // The first top-level node, or null.
    TXmlNode* Root() const { return FNodes.Root(); }
    // Removes every node.
    void Clear() { FNodes.Clear(); }

private:
    std::string Write(bool ADecodeLeaves) const;
    // The bytes of a file: BOM + text in the configurator dialect, the text otherwise.
    std::string FileBytes() const;

    bool FAutoIndent = true;
    std::string FEncoding;
    bool FIncludeHeader = true;
    bool FKeepLineBreaksInValues = true;
    bool FLineBreaks = true;
    TScramblerKey FScramblerKey = kDefaultScramblerKey;
    TXmlDialect FDialect;
    TXmlNodeList FNodes;
};

// Escaping rules of element text (shared with writers that build XML by hand).
std::string XmlEscapeText(std::string_view AText);
// "&lt;", "&gt;", "&pos;" (standard dialect only), then "&amp;" last.
std::string XmlDecodeText(std::string_view AText, TXmlDialect ADialect = TXmlDialect::Standard);
