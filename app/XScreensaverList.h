#pragma once
// The `programs:` list of a user's ~/.xscreensaver, and adding one hack to it without touching
// anything else of the file.
/* The file is xscreensaver's own: "key: value" lines; a line that ends with a backslash goes on
   in the next one; in the value "\n" separates the hacks. xscreensaver-settings writes the list as

     programs:<tabs> \
     <tabs>maze --root<tabs> \n\
     - GL: <tabs>superquadrics --root<tabs> \n\
     <tabs>xanalogtv --root -cols 80<tabs>   \
     <tabs>  -rows 40<tabs> \n\
     (an empty line)

   where a leading "-" marks a disabled hack, "GL:" (any word with a colon) names a visual, a
   "quoted" text may give a name, and a long command is wrapped with a bare backslash. */
#include <string>
#include <string_view>
#include <vector>

namespace tv {

struct XScreensaverHack {
  bool enabled = true;
  std::string command;  // the command as the daemon runs it (continuations joined, blanks trimmed)
  std::string program;  // the command's first word without its folder ("tarvelle")
};

// The hacks of the file's programs: list (the last one when the key appears twice, as the resource
// reader takes it); empty when there is none.
std::vector<XScreensaverHack> ProgramsListOf(std::string_view fileText);

enum class ProgramsEditOutcome {
  Added,              // text holds the new file: the old one with one line added to the list
  AlreadyListed,      // a hack of that program is listed and enabled: nothing to do
  ListedButDisabled,  // a hack of that program is listed with "-": nothing added
  NoProgramsList,     // the file has no programs: resource
  NoPlaceInList,      // the list is written on one line, so no line can be added without rewriting it
};

struct ProgramsEdit {
  ProgramsEditOutcome outcome = ProgramsEditOutcome::NoProgramsList;
  std::string text;  // the whole new file, only for Added
};

// Adds `command` (its first word the program, as "tarvelle --root") as an enabled hack at the end
// of the programs: list, on a line of its own laid out as xscreensaver writes it; every other byte
// of the file stays as it is. A hack of the same program anywhere in the list adds nothing.
ProgramsEdit AddToProgramsList(std::string_view fileText, std::string_view command);

// A new ~/.xscreensaver that holds only xscreensaver's own default list: the "*programs:"
// resource of the daemon's installed defaults (its app-defaults file, `appDefaultsText`) as the
// file's "programs:" key, laid out as there; every other setting stays with the daemon's
// defaults. Empty when the text has no such resource.
std::string ProgramsFileFromDefaults(std::string_view appDefaultsText);

// The first word of a hack's command without its folder or quotes: "/usr/bin/tarvelle --root" and
// "'/opt/my saver/tarvelle' --root" both give "tarvelle".
std::string ProgramOfCommand(std::string_view command);

}  // namespace tv
