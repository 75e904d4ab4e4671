#pragma once
// Texts the teacher pages show and send: durations, numbers, page labels, free texts on
// the wire, and the way a server refusal is shown.

#include <QDateTime>
#include <QString>

// A duration of whole seconds as hours, minutes and seconds: 3725 -> "1h2m5s".
QString GetTimeString(int Seconds);

// A number in its shortest decimal form: 10, 2.5, 85.5 (never 10.0 or 85.500000001).
QString ShortestNumber(double Value);

// The number of pages Count rows fill at PerPage rows a page (0 for none).
int PageCountOf(int Count, int PerPage);
// A page bar's label: "2/5"; "0/0" when there is no page.
QString PageLabel(int Page, int Pages);

// A free text as the teacher pages send it: every line break (CR LF, LF or CR) written
// as the four characters \r\n, then the blanks at both ends trimmed.
QString WireText(const QString& Text);
// The same with double quotes turned into single ones, where a request asks for it.
QString WireTextSingleQuoted(const QString& Text);
// A text from the server for editing: the four characters \r\n become line breaks.
QString LocalText(const QString& Text);
// The same with each line break written CR LF, as the texts shown in labels and memos.
QString LocalTextCrlf(const QString& Text);

// A server time "yyyy-MM-dd HH:mm:ss" as a local time; invalid when it does not read.
// The usual form is read by hand: a timeline reads several times of each of hundreds of
// records, and Qt's format parser takes a good part of a millisecond each time.
QDateTime ReadServerTime(const QString& Text);
// Its day alone (the first ten characters); invalid when they do not read.
QDate ReadServerDate(const QString& Text);
// A server time as "yyyy/MM/dd HH:mm"; the text as it stands when it does not read.
QString CardTime(const QString& Text);

// How a refusal is shown: the reply's code, " Error;" and the server's text; the
// deadline extension's reply (40) shows the server's text alone.
QString RefusalText(int ReplyCode, const QString& ErrorText);
