/*
 * Ties a bookmark to the text it marks, so that its line can follow the text when the layout
 * changes. KeepAnchor supplies the callback that stores a text offset, a fingerprint and the
 * layout with a written record. AnchoredLines loads the open book's anchors once, and LineOf uses
 * them to turn a stored line into a current one. Both sides describe the layout through LayoutOf,
 * so the two descriptions can be compared.
 */
#include "logic/bookmarks/BookmarkAnchors.h"

#include <QString>
#include <algorithm>

#include "logic/reading/Appearance.h"
#include "viewer/widget/BookViewer.h"

anchors::AnchorLayout LayoutOf(const BookViewer& viewer) {
    const QFont font = viewer.TextFont();
    return {font.family().toStdString(), PointSize(font), static_cast<uint8_t>(font.bold() ? 1 : 0),
            viewer.LaidOutWidth(), viewer.LaidOutDotsPerInch()};
}

RecordWritten KeepAnchor(const ReaderState& state, const BookViewer& viewer) {
    // The callback holds references and reads CurrentBook when it runs, so state and viewer must
    // outlive it.
    return [&state, &viewer](platform::File& database, int64_t offset) {
        const trdb::BookRecord& book = state.CurrentBook;
        const int32_t start = viewer.LineStartOffset(book.Line);
        anchors::TextAnchor anchor;
        const bool anchored = book.InUse != 0 && state.CurrentBookIdentity && start >= 0;
        if (anchored)
            anchor = {anchors::SlotOfOffset(offset),
                      book.Line,
                      book.FileName,
                      *state.CurrentBookIdentity,
                      LayoutOf(viewer),
                      start,
                      viewer.TextAt(start, kFingerprintLength).toStdString()};
        // The record stands whatever becomes of its anchor.
        anchors::UpdateAnchorFile(database, state.DatabasePath, offset, anchored ? &anchor : nullptr);
    };
}

AnchoredLines::AnchoredLines(const ReaderState& state, const BookViewer& viewer)
    : viewer_(viewer), layout_(LayoutOf(viewer)) {
    // With no anchors loaded, LineOf returns each record's own line.
    if (!state.CurrentBookIdentity) return;
    anchors::AnchorFileContent content = anchors::ReadAnchorFile(state.DatabasePath);
    for (anchors::TextAnchor& anchor : content.anchors)
        if (anchor.book == *state.CurrentBookIdentity) anchors_.push_back(std::move(anchor));
}

int32_t AnchoredLines::LineOf(const trdb::BookRecord& record, int64_t offset) const {
    const uint32_t slot = anchors::SlotOfOffset(offset);
    const auto anchor = std::find_if(anchors_.begin(), anchors_.end(), [&](const anchors::TextAnchor& a) {
        return a.slot == slot && a.name == record.FileName && a.line == record.Line;
    });
    if (anchor == anchors_.end() || anchor->layout == layout_) return record.Line;
    // Converted first because the length passed to TextAt must count QString units, not UTF-8
    // bytes: 32 Cyrillic letters take 64 bytes.
    const QString fingerprint = QString::fromStdString(anchor->fingerprint);
    int32_t found = anchor->position;
    if (viewer_.TextAt(found, static_cast<int32_t>(fingerprint.size())) != fingerprint)
        found = viewer_.FindNear(fingerprint, anchor->position);
    return found < 0 ? record.Line : viewer_.LineOfOffset(found);
}
