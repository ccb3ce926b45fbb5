// XML form of a data item (pending the XML document).
#include "DataItem.h"

void TDataItem::Save(TXmlNode&, bool) const {}
void TDataItem::Load(TXmlNode&) {}
std::string TDataItem::Serialize() const {
    return "<item/>";
}
void TDataItem::DeSerialize(const std::string&) {}
