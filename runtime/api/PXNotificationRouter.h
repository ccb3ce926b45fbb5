#pragma once
// Connects the project list's notifications to the project group that receives them.
class TProjectList;

// Installs the list's five handlers once; they find the current group on every call.
void InstallNotificationRouter(TProjectList& AList);
