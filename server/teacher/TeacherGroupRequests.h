#pragma once
// The class page's and the group pages' requests of vocendo-server (TeacherGroupRequests.cpp):
// registered by the teacher module with its other rows.

class TRequestRouter;
class TServerContext;

void RegisterTeacherGroupRequests(TRequestRouter& Router, TServerContext& Context);
