#pragma once
// The account requests of vocendo-server and the account seed:
//   5 UserLogin, 9 UserLogout, 11 QueryUploadToken, 13 QueryDownloadUrl,
//   17 ChangeStudentInfo, 25 ChangeTeacherInfo, 295 AskPhoneCode, 297 BindPhone,
//   301 AskResetCode, 303 CheckResetCode, 1077 ChangeUserAccount, 1195 SetNewPassword,
//   2015 QueryUserCard, 2017 QueryStudentRecord, 2025 QueryTeacherRecord.
// The seed folder "account/" holds JSON files with "schools", "classes" and "accounts"
// (and the "version" the login reply names) and "files/" with the pictures they name.

class TRequestRouter;
class TServerContext;

void RegisterAccountRequests(TRequestRouter& Router, TServerContext& Context);
