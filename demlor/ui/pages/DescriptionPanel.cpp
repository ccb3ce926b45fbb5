/*
 * Edits the unit's description item through a single line field. A binding registered in
 * Initialize refreshes the field each time the item changes, CollectData writes the typed text
 * back into the item, and SetDefaults sets the item to an empty text.
 */
#include "DescriptionPanel.h"

#include "ItemBindings.h"
#include "ItemText.h"
#include "Session.h"
#include "Widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

TDescriptionPanel::TDescriptionPanel() : TPage("PNDesc") {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Captions().Label("config_name"));
    EDDesc = MakeField("EDDesc", false);
    EDDesc->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    EDDesc->setMaxLength(16);
    layout->addWidget(EDDesc, 1);
}

void TDescriptionPanel::Initialize(TPageContext& Context) {
    TPage::Initialize(Context);
    Context.Bindings.Bind(Context.Map.FDItemDesc,
                          [this](TPXDataItem& Item) { SetText(EDDesc, ItemToText(Item)); });
}

void TDescriptionPanel::CollectData() {
    TextToItem(*Context().Map.FDItemDesc, EDDesc->text());
}

void TDescriptionPanel::SetDefaults() {
    TextToItem(*Context().Map.FDItemDesc, QString());
}
