#pragma once
// An element name. Names the parser reads come from a bounded process-wide pool
// (documents repeat a few names many times), so a node holds one pointer; names set
// otherwise, and names once the pool is full, are owned by the node.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

class TXmlName {
public:
    TXmlName();
    ~TXmlName() { Release(); }
    TXmlName(const TXmlName&) = delete;
    TXmlName& operator=(const TXmlName&) = delete;

    const std::string& Get() const { return *reinterpret_cast<const std::string*>(FBits & ~kTagBits); }
    void Assign(std::string_view AName);
    // A name from the pool (never freed while the process runs).
    void AssignShared(const std::string* AName);
    void CopyFrom(const TXmlName& ASource);
    // One spare bit for the owner (the node keeps its dialect there); names leave it alone.
    bool Flag() const { return (FBits & kFlag) != 0; }
    void SetFlag(bool AFlag) { FBits = AFlag ? (FBits | kFlag) : (FBits & ~kFlag); }

private:
    static constexpr uintptr_t kOwned = 1;
    static constexpr uintptr_t kFlag = 2;
    static constexpr uintptr_t kTagBits = kOwned | kFlag;
    void Release();
    void Set(const std::string* AName, bool AOwned);

    uintptr_t FBits; // the std::string's address (8-byte aligned) plus the two tag bits
};

// The parser's view of the pool: remembers what it has already looked up.
class TXmlNameCache {
public:
    // The pooled name, or null when the name is long or the pool is full.
    const std::string* Intern(std::string_view AName);

private:
    std::unordered_map<std::string_view, const std::string*> FSeen;
};
