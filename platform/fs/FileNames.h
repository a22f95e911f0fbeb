#pragma once
// File names as the system stores them (bytes) and as text.
//
// Names are UTF-8 by custom only: a disk written under an older locale holds
// bytes that decode to nothing, and a name may hold any byte but "/" and NUL.
// Every name must still be listed and opened, so each text form below is
// lossless:
//
//  - real form ("/" separates): valid UTF-8 decodes as usual; each byte that
//    is not part of a valid sequence becomes the lone surrogate U+DC00 + byte
//    (U+DC80..U+DCFF). Valid UTF-8 never decodes to a lone surrogate, so a
//    carried byte can't be taken for a real character.
//  - drive form ("\" and ":" separate): the same, with a "\" or ":" inside a
//    name carried as U+DC5C or U+DC3A.
//  - shown form: what the lists, the entry line and the caption show, and
//    what a user types back. Control characters C0 and DEL appear as their
//    control pictures (U+2400..U+241F, U+2421); carried bytes, and any
//    character that would break or reorder a line of text, appear as their
//    bytes, each written U+FFFD followed by two hex digits ("caf\xE9" shows
//    as "caf\uFFFDE9"). U+FFFD and the control pictures themselves are
//    written as bytes too, so every shown text reads back to one name.
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>

namespace vcl::fs {

// Bytes of a name or path to real form, and back. Encoding fails only for a
// lone surrogate that no decoding produces, or a NUL.
QString decodeNativeName(QByteArrayView bytes);
std::optional<QByteArray> encodeNativeName(QStringView realText);

// One name between real and drive form ("\" and ":" swapped for carriers).
QString driveNameFromReal(QStringView realName);
QString realNameFromDrive(QStringView driveName);

// Bytes of a name straight to drive form.
QString decodeDriveName(QByteArrayView bytes);

// Drive-form text (a name or a whole path) as shown; "\" and ":" that
// separate are left as they are. Returns the text itself when nothing in it
// needs showing differently.
QString shownText(const QString& driveText);

// Shown or typed text back to drive form, separators kept. None when the
// text holds a NUL (or U+2400, its picture), a lone surrogate, or an escape
// that gives a NUL.
std::optional<QString> driveTextFromShown(QStringView shown);

} // namespace vcl::fs
