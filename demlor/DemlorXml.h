#pragma once
// The configurator's XML dialect for its own files (settings, configurations, languages):
// tag texts are lower-cased while parsing, children are found by exact name, element text
// is kept in its escaped form and decoded on request, files are UTF-8 with a byte-order mark.
#include <QString>

#include <memory>
#include <vector>

class TDemlorXmlNode {
public:
    explicit TDemlorXmlNode(QString Name = {}) : FName(std::move(Name)) {}
    TDemlorXmlNode(const TDemlorXmlNode&) = delete;
    TDemlorXmlNode& operator=(const TDemlorXmlNode&) = delete;
    const QString& Name() const { return FName; }
    // Text as stored (escaped).
    const QString& AsString() const { return FValue; }
    QString AsDisplayString() const;
    void SetAsDisplayString(const QString& Text);
    // Stored unchanged; a text with a zero character is ignored.
    void SetAsString(const QString& Text);

    TDemlorXmlNode* Add(const QString& Name);
    // First child with exactly this name, or null.
    TDemlorXmlNode* Child(const QString& Name) const;
    const std::vector<std::unique_ptr<TDemlorXmlNode>>& Children() const { return FChildren; }
    TDemlorXmlNode* Parent() const { return FParent; }
    // Deep copy of Other appended as a child.
    void AddCopy(const TDemlorXmlNode& Other);

private:
    friend class TDemlorXml;
    QString FName;
    QString FValue;
    TDemlorXmlNode* FParent = nullptr;
    std::vector<std::unique_ptr<TDemlorXmlNode>> FChildren;
};

class TDemlorXml {
public:
    TDemlorXml() = default;
    TDemlorXml(const TDemlorXml&) = delete;
    TDemlorXml& operator=(const TDemlorXml&) = delete;
    // Top-level elements (normally one root).
    TDemlorXmlNode& Nodes() { return FNodes; }
    TDemlorXmlNode* Root() const;
    TDemlorXmlNode* AddRoot(const QString& Name) { return FNodes.Add(Name); }
    void SetEncoding(const QString& Encoding) { FEncoding = Encoding; }

    // Parses Text and appends its elements; false with Error on a parsing error (the
    // elements read up to there stay).
    bool SetText(const QString& Text, QString* Error = nullptr);
    QString Text() const;

    // Missing file: true and nothing loaded.
    bool LoadFromFile(const QString& FileName, QString* Error = nullptr);
    // Written to a temporary file in the same folder and renamed over the old one.
    bool SaveToFile(const QString& FileName, QString* Error = nullptr) const;

private:
    TDemlorXmlNode FNodes;
    QString FEncoding;
};
