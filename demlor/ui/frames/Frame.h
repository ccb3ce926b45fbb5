#pragma once
// The interface every frame of the output, schedule, station and remote-control pages shares.
// A frame finds its items in Initialize and binds them to ItemUpdate; while ItemUpdate shows a
// value, Updating() is true and the frame's change handlers leave the items alone, so a value
// shown from the unit is never written back.
#include "Page.h"

#include <QWidget>

#include <vector>

class TLanguageTexts;
class TPXDataItem;

class TFrame : public QWidget {
    Q_OBJECT
public:
    explicit TFrame(const QString& Name, QWidget* Parent = nullptr);

    void Initialize(TPageContext& Context);
    // True when the item is one of the frame's (and has been shown).
    virtual bool ItemUpdate(TPXDataItem& Item) = 0;
    virtual void IdleUpdate(const TIdleState& State);
    virtual void CollectData();
    virtual void SetDefaults();
    virtual void Localize(const TLanguageTexts& Texts);

protected:
    // Looks up and keeps the frame's items; the returned ones are bound to ItemUpdate.
    virtual std::vector<TPXDataItem*> FindItems(const TDeviceMap& Map) = 0;
    bool Updating() const { return FUpdating; }
    const TDeviceMap& Map() const { return FContext->Map; }
    TConnectionSession& Session() const { return FContext->Session; }
    bool Initialized() const { return FContext != nullptr; }

private:
    TPageContext* FContext = nullptr;
    bool FUpdating = false;
};

// A page made of frames: every page call is passed to each frame in order.
class TFramePage : public TPage {
    Q_OBJECT
public:
    using TPage::TPage;
    void Initialize(TPageContext& Context) override;
    void IdleUpdate(const TIdleState& State) override;
    void CollectData() override;
    void SetDefaults() override;
    void Localize(const TLanguageTexts& Texts) override;
    const std::vector<TFrame*>& Frames() const { return FFrames; }

protected:
    template <typename T> T* AddFrame(T* Frame) {
        FFrames.push_back(Frame);
        return Frame;
    }

private:
    std::vector<TFrame*> FFrames;
};
