// Any file given to the configurator as a configuration (.dmr) loads, loads in part or is
// refused; what it saves after loading one loads back without a warning, and once the
// values are inside their limits, save and load give the same bytes. Runs on the real runtime
// module, as the configurator does.
#include "ConfigFile.h"
#include "DeviceMap.h"
#include "FuzzFiles.h"
#include "px_rtl_caller.h"

#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace {

struct TFixture {
    TFixture() {
        if (!PxRtlBind(PX_FUZZ_RUNTIME))
            std::abort();
        List = std::make_unique<TPXDataItemList>();
        Map = std::make_unique<TDeviceMap>(*List);
        Map->CreateAll();
    }
    QString Path(const char* Name) const { return Dir.filePath(QLatin1String(Name)); }

    QTemporaryDir Dir;
    std::unique_ptr<TPXDataItemList> List;
    std::unique_ptr<TDeviceMap> Map;
};

QByteArray SaveAndRead(const TFixture& F, const char* Name) {
    return WrittenFile(F.Path(Name), [&](const QString& AName, QString* AError) {
        return SaveConfigFile(*F.Map, AName, AError);
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
    static TFixture fixture;
    const QString input = fixture.Path("input.dmr");
    WriteFuzzFile(input, AData, ASize);
    if (!LoadConfigFile(*fixture.Map, input).Ok)
        return 0;
    // Values outside an item's field limits (a new map holds zeros) are clamped by the first
    // load of a saved file; from then on save and load agree.
    for (const char* name : {"first.dmr", "second.dmr"}) {
        SaveAndRead(fixture, name);
        const TConfigLoadResult again = LoadConfigFile(*fixture.Map, fixture.Path(name));
        if (!again.Ok || !again.Warning.isEmpty() || !again.Ignored.isEmpty())
            std::abort();
    }
    const QByteArray settled = SaveAndRead(fixture, "third.dmr");
    LoadConfigFile(*fixture.Map, fixture.Path("third.dmr"));
    if (SaveAndRead(fixture, "fourth.dmr") != settled)
        std::abort();
    return 0;
}
