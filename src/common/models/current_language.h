#pragma once

#include <functional>

// The id of the interface language that requests carry as "languageId":
// 1 English, 3 Arabic (the default). The language controller installs its own
// query at start-up (setCurrentLanguageIdSource); until then the id follows
// the stored language, the settings key "languageCode" ("en" is English,
// anything else or nothing is Arabic).
int currentLanguageId();
// An empty function restores the stored-language default.
void setCurrentLanguageIdSource(std::function<int()> source);
