// The field update from USB storage: a technician's script on a USB stick names
// the panel folders to copy its payload into and the files to delete there, and
// can copy the traffic logs onto the stick. The whole script and every payload
// file are checked before anything changes; a bad script changes nothing.
#pragma once

#include <string>
#include <vector>

namespace pxterm {

class RootFolder;

// The texts the update shows where setup shows "Done!!".
namespace UpdateMessage {
constexpr char NoScript[] = "Upd Fail:NO UPD File";        // the script does not open or read
constexpr char BadScriptSum[] = "Upd Fail:Inv Filename";   // its byte sum is not the check byte
constexpr char BadDirectory[] = "Upd Fail:Inv Dir Cmd";    // C names no folder of the panel; P, D or G before any C
// not a plain file name, a folder or link in the way, or the payload does not open
constexpr char BadFile[] = "Upd Fail:Inv File Cmd";
constexpr char BadFileSum[] = "Upd Fail:Inv File Chk";     // a payload's byte sum is not its check
constexpr char BadCommand[] = "Upd Fail:Inv Script Cmd";   // an unknown letter, an over-long field, over 50 commands
constexpr char Incomplete[] = "Upd Fail:Incomplete";       // a copy or delete failed; the others were carried out
constexpr char Done[] = "Update Done";
}  // namespace UpdateMessage

struct FieldUpdateResult {
  bool succeeded = false;
  // The text to show, or nullptr: a script without E that ran cleanly says nothing.
  const char* message = nullptr;
  // The files the update replaced or deleted (resolved paths), so that the caller
  // can reload what it keeps of them in memory.
  std::vector<std::string> changedFiles;
};

// Reads, checks and carries out the script. Commands: C dir (the target folder
// for what follows), P name (copy the payload file of that name from the update
// folder to the target folder), D name (delete that file in the target folder),
// G (copy the files whose names the logs folder holds from the target folder to
// the update folder), E (stop: "Update Done"), Z (nothing). Commands after E are
// checked but not carried out.
FieldUpdateResult RunFieldUpdate(const RootFolder& root);

// True when the update replaced or deleted the data-folder file fileName (paths
// compared without regard to case, as the panel's file system does).
bool UpdateChangedDataFile(const RootFolder& root, const FieldUpdateResult& result,
                           const char* fileName);

// When the update deleted the data-folder file fileName, puts the delivered copy
// from deliveredDir in its place, as a start does for a missing delivered file, so
// that reading it again gives the delivered values, not a cleared table. True when
// it was restored.
bool RestoreDeletedDataFile(const RootFolder& root, const std::string& deliveredDir,
                            const FieldUpdateResult& result, const char* fileName);

}  // namespace pxterm
