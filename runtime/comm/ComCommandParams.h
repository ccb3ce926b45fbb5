/*
 * Command parameters form one class tree rooted at TComCommandParams, which holds only the system
 * ID. Each subclass adds its own fields and overrides Assign to copy them. Copy construction and
 * assignment are deleted at the root, so no class in the tree can be copied implicitly. Assign
 * through a base reference is the only copy path, and it still reaches derived fields when both
 * objects share the class.
 */
#pragma once
// Parameter objects of queued commands. Each carries the system ID of the target
// system it is meant for; byte arrays and texts are owned copies.
#include <cstdint>
#include <string>
#include <vector>

using TBytes = std::vector<uint8_t>;

class TComCommandParams {
public:
    // A default-constructed object targets system 0.
    TComCommandParams() = default;
    explicit TComCommandParams(int32_t ASystemID) : FSystemID(ASystemID) {}
    virtual ~TComCommandParams() = default;
    // Declaring the copy operations deleted also suppresses the implicit move operations. Objects
    // can only be handed on by pointer, as TComCommand does with unique_ptr.
    TComCommandParams(const TComCommandParams&) = delete;
    TComCommandParams& operator=(const TComCommandParams&) = delete;

    // Copies SystemID and, when ASource is of this object's class or a derived one,
    // the fields of every class the two share.
    virtual void Assign(const TComCommandParams& ASource) { FSystemID = ASource.FSystemID; }

    int32_t SystemID() const { return FSystemID; }
    void SetSystemID(int32_t AValue) { FSystemID = AValue; }

protected:
    // Protected so that derived classes can use it; each class's Assign reads the source's fields
    // of its own class directly.
    int32_t FSystemID = 0;
};

class TTextParams : public TComCommandParams {
public:
    TTextParams() = default;
    TTextParams(int32_t ASystemID, std::string AText)
        : TComCommandParams(ASystemID), FText(std::move(AText)) {}
    void Assign(const TComCommandParams& ASource) override;

    const std::string& Text() const { return FText; }
    void SetText(const std::string& AValue) { FText = AValue; }

protected:
    std::string FText;
};

class TIntParams : public TComCommandParams {
public:
    TIntParams() = default;
    TIntParams(int32_t ASystemID, int32_t AValue) : TComCommandParams(ASystemID), FValue(AValue) {}
    void Assign(const TComCommandParams& ASource) override;

    int32_t Value() const { return FValue; }
    void SetValue(int32_t AValue) { FValue = AValue; }

protected:
    int32_t FValue = 0;
};

class TDataParams : public TComCommandParams {
public:
    TDataParams() = default;
    TDataParams(int32_t ASystemID, TBytes AData, TBytes AMaskData)
        : TComCommandParams(ASystemID), FData(std::move(AData)), FMaskData(std::move(AMaskData)) {}
    void Assign(const TComCommandParams& ASource) override;

    const TBytes& Data() const { return FData; }
    // The non-const overload gives callers the bytes to change in place without a copy.
    TBytes& Data() { return FData; }
    void SetData(const TBytes& AValue) { FData = AValue; }
    const TBytes& MaskData() const { return FMaskData; }
    void SetMaskData(const TBytes& AValue) { FMaskData = AValue; }

protected:
    TBytes FData;
    TBytes FMaskData;
};

class TDataPathParams : public TDataParams {
public:
    TDataPathParams() = default;
    // A path command carries no mask; an empty one is passed to TDataParams.
    TDataPathParams(int32_t ASystemID, TBytes AData, std::string APath)
        : TDataParams(ASystemID, std::move(AData), {}), FPath(std::move(APath)) {}
    void Assign(const TComCommandParams& ASource) override;

    const std::string& Path() const { return FPath; }
    void SetPath(const std::string& AValue) { FPath = AValue; }

protected:
    std::string FPath;
};

class TAddressParams : public TDataParams {
public:
    TAddressParams() = default;
    // The data and the mask are moved in, so the caller's vectors are left in a valid but
    // unspecified state.
    TAddressParams(int32_t ASystemID, TBytes AData, TBytes AMaskData, uint32_t AAddress)
        : TDataParams(ASystemID, std::move(AData), std::move(AMaskData)), FAddress(AAddress) {}
    void Assign(const TComCommandParams& ASource) override;

    uint32_t Address() const { return FAddress; }
    void SetAddress(uint32_t AValue) { FAddress = AValue; }

protected:
    uint32_t FAddress = 0;
};

class TAddressDelayParams : public TAddressParams {
public:
    TAddressDelayParams() = default;
    TAddressDelayParams(int32_t ASystemID, TBytes AData, TBytes AMaskData, uint32_t AAddress, int32_t ADelay)
        : TAddressParams(ASystemID, std::move(AData), std::move(AMaskData), AAddress), FDelay(ADelay) {}
    void Assign(const TComCommandParams& ASource) override;

    int32_t Delay() const { return FDelay; }
    void SetDelay(int32_t AValue) { FDelay = AValue; }

protected:
    int32_t FDelay = 0;
};

// The byte count travels as the inherited Value.
class TAddressCountParams : public TIntParams {
public:
    TAddressCountParams() = default;
    // The address comes before the count here, while TIntParams takes the count as its single
    // value.
    TAddressCountParams(int32_t ASystemID, uint32_t AAddress, int32_t ACount)
        : TIntParams(ASystemID, ACount), FAddress(AAddress) {}
    void Assign(const TComCommandParams& ASource) override;

    uint32_t Address() const { return FAddress; }
    void SetAddress(uint32_t AValue) { FAddress = AValue; }

protected:
    uint32_t FAddress = 0;
};
