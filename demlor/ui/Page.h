#pragma once
// The interface every page, panel and (later) frame of the main window shares. A page owns its
// widgets and its items: it binds the items it shows in Initialize, turns its controls into
// item values in CollectData, gives its items their factory values in SetDefaults and takes
// its texts from the language in force in Localize. The window only walks the list of pages.
#include "Widgets.h"

#include <QWidget>

class TConnectionSession;
class TDeviceMap;
class TItemBindings;
class TLanguageTexts;
class TXmlNode;

struct TPageContext {
    TConnectionSession& Session;
    TDeviceMap& Map;
    TItemBindings& Bindings;
};

// What the idle pass tells the pages.
struct TIdleState {
    bool SumOfPhases = false; // regulation mode "sum of all phases"
    bool Connected = false;
    bool TestsEnabled = false; // connected, Disconnect possible, reading and writing allowed
};

class TPage : public QWidget {
    Q_OBJECT
public:
    explicit TPage(const char* Name, const QString& Caption = QString(), QWidget* Parent = nullptr);
    // Tab caption; empty for panels outside the page control.
    const QString& Caption() const { return FCaption; }

    virtual void Initialize(TPageContext& Context);
    virtual void IdleUpdate(const TIdleState& State);
    virtual void CollectData();
    virtual void SetDefaults();
    virtual void Localize(const TLanguageTexts& Texts);
    // Built-in outputs (false) or wireless outputs (true) in the panels that show either.
    virtual void ShowWirelessView(bool Wireless);

signals:
    // Something on the page changed that the next idle pass should see.
    void Changed();

protected:
    TPageContext& Context() const { return *FContext; }
    bool Initialized() const { return FContext != nullptr; }
    // Captions Localize sets from the language (the page registers them while it builds).
    TCaptionKeys& Captions() { return FCaptions; }

private:
    QString FCaption;
    TPageContext* FContext = nullptr;
    TCaptionKeys FCaptions;
};
