/*
 * Base page behaviour: the constructor names the object, Initialize keeps the context, Localize
 * applies the registered captions, and the other hooks do nothing.
 */
#include "Page.h"

TPage::TPage(const char* Name, const QString& Caption, QWidget* Parent) : QWidget(Parent), FCaption(Caption) {
    setObjectName(QString::fromLatin1(Name));
}

void TPage::Initialize(TPageContext& Context) {
    FContext = &Context;
}

void TPage::IdleUpdate(const TIdleState&) {}
void TPage::CollectData() {}
void TPage::SetDefaults() {}
void TPage::Localize(const TLanguageTexts& Texts) {
    FCaptions.Apply(Texts);
}
void TPage::ShowWirelessView(bool) {}
