#include "DataItemList.h"
void TDataItemList::Load(TXmlNode&) {}
void TDataItemList::LoadItems(TXmlNode&, bool, int32_t) {}
void TDataItemList::Save(TXmlNode&, int32_t, int32_t, bool) const {}
bool TDataItemList::ExportToCSV(const std::string&, const TCSVSettings&) {
    return false;
}
bool TDataItemList::ImportFromCSV(const std::string&, const TCSVSettings&) {
    return false;
}
void TCSVSettings::Save(TXmlNode&) const {}
void TCSVSettings::Load(TXmlNode&) {}
