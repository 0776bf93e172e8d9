#include "text/value_format.h"

#include <string>

#include "pfh/value_format.h"
#include "pfh/values.h"
#include "text/visible_text.h"

void printItemValue(std::FILE* out, const pfh::ItemDef& row, const pfh::Item& item,
                    bool visibleControls, pfh::TimeZone zone) {
  std::string shown = pfh::formatValue(row, item);
  // The report's form is on local time; a time that is set can be shown on another clock.
  if (zone != pfh::TimeZone::Local && row.type == pfh::ValueType::Time &&
      pfh::hasTypedForm(row.type, item) && item.integer() != 0) {
    shown = pfh::timeText(item.integer(), zone);
  }
  // The quotes around a text are no controls, so the whole form can be made visible at once.
  if (visibleControls && row.type == pfh::ValueType::Text) {
    shown = visibleText(shown);
  }
  shown.push_back('\n');
  std::fwrite(shown.data(), 1, shown.size(), out);
}
