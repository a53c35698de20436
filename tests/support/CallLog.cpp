// SPDX-License-Identifier: MIT
#include "tests/support/CallLog.h"

#include <cstdio>

#include "host/ControlSiteInterfaces.h"
#include "host/HostServices.h"
#include "host/PanelInterfaces.h"

namespace testhost {

namespace {

// Looks at the end of the name only, so a query matches whatever interface is written before the
// "::".
bool IsQuery(const std::string& name) {
    static const std::string_view suffix = "::QueryInterface";
    // The suffix is 16 characters long. For a shorter name the unsigned subtraction below would
    // wrap and compare would throw std::out_of_range, so the size test has to come first.
    return name.size() >= suffix.size() &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// compare cuts the range to what the name has, so a name shorter than the prefix is just unequal.
// An empty prefix matches every name.
bool StartsWith(const std::string& name, std::string_view prefix) {
    return name.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// A record named "Show" with the arguments 1 and null reads "Show(1, null)"; without arguments it
// reads "Show()".
std::string CallRecord::Text() const {
    std::string text = name + "(";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i)
            text += ", ";
        text += args[i];
    }
    return text + ")";
}

std::string Arg(const void* pointer) {
    // What %p prints for null differs between C libraries, so null gets a fixed spelling.
    if (!pointer)
        return "null";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%p", pointer);
    return buffer;
}

std::string Arg(const char* text) {
    if (!text)
        return "null";
    // The quotes keep the text "null" apart from a null pointer. Quotes inside the text are not
    // escaped.
    return "\"" + std::string(text) + "\"";
}

std::string Arg(int64_t number) { return std::to_string(number); }

// Never returns null: an id without a row in the table gives "unknown id", so a new interface
// needs a row here to show up by name.
const char* InterfaceName(const KQIID& id) {
    struct Known {
        const KQIID* iid;
        const char* name;
    };
    static const Known known[] = {
        {&IUnknown::iid, "IUnknown"},
        {&IPanelElement::iid, "IPanelElement"},
        {&IPanelBounds::iid, "IPanelBounds"},
        {&IHostedComponent::iid, "IHostedComponent"},
        {&IPresetStoreSink::iid, "IPresetStoreSink"},
        {&IPlayerStateSink::iid, "IPlayerStateSink"},
        {&ICommandHandler::iid, "ICommandHandler"},
        {&IControlSite::iid, "IControlSite"},
        {&IControlLayout::iid, "IControlLayout"},
        {&IControlWindow::iid, "IControlWindow"},
        {&IPanelSite::iid, "IPanelSite"},
        {&IPresetStore::iid, "IPresetStore"},
        {&IPlayer::iid, "IPlayer"},
        {&ICurrentClip::iid, "ICurrentClip"},
        {&IClipText::iid, "IClipText"},
        {&IPlayerSinkRegistry::iid, "IPlayerSinkRegistry"},
        {&IGeometryOverride::iid, "IGeometryOverride"},
        {&IPanelSiteExtra::iid, "IPanelSiteExtra"},
        {&IPreferences::iid, "IPreferences"},
        {&ICommandRegistry::iid, "ICommandRegistry"},
        {&IMenuSource::iid, "IMenuSource"},
        {&IMenuItems::iid, "IMenuItems"},
        {&IPanelToggle::iid, "IPanelToggle"},
        {&IFolderEditor::iid, "IFolderEditor"},
    };
    for (const Known& k : known)
        if (IsEqualKQIID(*k.iid, id))
            return k.name;
    return "unknown id";
}

void CallLog::Record(std::string name, std::vector<std::string> args) {
    entries.push_back(CallRecord{std::move(name), std::move(args)});
}

// Gives names without arguments, in the order recorded. Queries are left out even when the prefix
// fits them.
std::vector<std::string> CallLog::Calls(std::string_view prefix) const {
    std::vector<std::string> names;
    for (const CallRecord& entry : entries)
        if (!IsQuery(entry.name) && StartsWith(entry.name, prefix))
            names.push_back(entry.name);
    return names;
}

std::vector<std::string> CallLog::Queries() const {
    std::vector<std::string> queries;
    // A query recorded with other than two arguments appears neither here nor in Calls, only in
    // Count, All, Last and Dump.
    for (const CallRecord& entry : entries)
        if (IsQuery(entry.name) && entry.args.size() == 2)
            queries.push_back(entry.name + "(" + entry.args[0] + ")=" + entry.args[1]);
    return queries;
}

// The whole name must match, unlike the prefix in Calls, and queries count too.
size_t CallLog::Count(std::string_view name) const {
    size_t n = 0;
    for (const CallRecord& entry : entries)
        n += entry.name == name;
    return n;
}

std::vector<CallRecord> CallLog::All(std::string_view name) const {
    std::vector<CallRecord> found;
    for (const CallRecord& entry : entries)
        if (entry.name == name)
            found.push_back(entry);
    return found;
}

// Searches from the newest entry back. The result points into the log itself, where All hands out
// copies, so it must not outlive the log; null means no such call.
const CallRecord* CallLog::Last(std::string_view name) const {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->name == name)
            return &*it;
    return nullptr;
}

std::string CallLog::Dump() const {
    std::string text;
    for (const CallRecord& entry : entries)
        text += entry.Text() + "\n";
    return text;
}

}  // namespace testhost
