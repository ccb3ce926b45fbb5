// Any text given to the XML document, in either dialect, is read or refused; what is read
// and can be written reads back as the same tree, and writing that again gives the same
// text. The first byte chooses the dialect and the writer's settings.
#include "Xml.h"
#include "XmlTreeCompare.h"

#include <cstdlib>

namespace {

void RoundTrip(std::string_view AText, TXmlDialect ADialect, uint8_t AMode) {
    TXml xml(ADialect);
    xml.SetKeepLineBreaksInValues(AMode & 2);
    if (!xml.TrySetText(AText))
        return;
    xml.SetAutoIndent(AMode & 4);
    xml.SetIncludeHeader(AMode & 8);
    std::string written;
    try {
        written = xml.Text();
    } catch (const EXmlError&) {
        return; // a tag that would read back as another one is refused, never written
    }
    (void)xml.DisplayText();
    TXml again(ADialect);
    again.SetKeepLineBreaksInValues(AMode & 2);
    again.SetAutoIndent(AMode & 4);
    again.SetIncludeHeader(AMode & 8);
    if (!again.TrySetText(written) || !SameXmlTree(xml.Nodes(), again.Nodes()) || again.Text() != written)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
    if (ASize < 1)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(AData) + 1, ASize - 1);
    RoundTrip(text, AData[0] & 1 ? TXmlDialect::Configurator : TXmlDialect::Standard, AData[0]);
    return 0;
}
