/*
 * Frames are sub-widgets of a page. Initialize binds every item FindItems returns to ItemUpdate,
 * and TFramePage passes each page call on to its frames in list order.
 */
#include "Frame.h"

#include "ItemBindings.h"
#include "LanguageKeys.h"
#include "Session.h"

TFrame::TFrame(const QString& Name, QWidget* Parent) : QWidget(Parent) {
    setObjectName(Name);
}

void TFrame::Initialize(TPageContext& Context) {
    FContext = &Context;
    for (TPXDataItem* item : FindItems(Context.Map))
        Context.Bindings.Bind(item, [this](TPXDataItem& Item) {
            // Saving and restoring the outer flag keeps FUpdating true through nested updates. The
            // catch restores it before rethrowing, so an exception never leaves the frame marked
            // as updating.
            const bool outer = FUpdating;
            FUpdating = true;
            try {
                ItemUpdate(Item);
            } catch (...) {
                FUpdating = outer;
                throw;
            }
            FUpdating = outer;
        });
}

void TFrame::IdleUpdate(const TIdleState&) {}
void TFrame::CollectData() {}
void TFrame::SetDefaults() {}
void TFrame::Localize(const TLanguageTexts&) {}

void TFramePage::Initialize(TPageContext& Context) {
    // The page keeps the context as well, so Context() and Initialized() work on the page itself.
    TPage::Initialize(Context);
    for (TFrame* frame : FFrames)
        frame->Initialize(Context);
}

void TFramePage::IdleUpdate(const TIdleState& State) {
    for (TFrame* frame : FFrames)
        frame->IdleUpdate(State);
}

void TFramePage::CollectData() {
    for (TFrame* frame : FFrames)
        frame->CollectData();
}

void TFramePage::SetDefaults() {
    for (TFrame* frame : FFrames)
        frame->SetDefaults();
}

void TFramePage::Localize(const TLanguageTexts& Texts) {
    // The base applies the page's own registered captions, then each frame localizes its own.
    TPage::Localize(Texts);
    for (TFrame* frame : FFrames)
        frame->Localize(Texts);
}
