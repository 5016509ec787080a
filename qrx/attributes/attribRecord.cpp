/*
 * Moves each field between a definition and its stored record, in the direction set by the context
 * that the record was built on. Fields are stored without names, so their order in `Transfer` is
 * the layout and has to be the same for both directions.
 */
#include "qrx/attributes/attribRecord.h"

#include "platform/hux/text.h"

void QRxAttribRecord::Logical(bool& value) {
    if (!reader_) return writer_->write_logical(value, "F", "T");
    value = reader_->read_logical("T", "F");
}

void QRxAttribRecord::Field(double& value) {
    if (!reader_) return writer_->write_double(value);
    value = reader_->read_double();
}

void QRxAttribRecord::Field(std::string& text) {
    if (!reader_) return writer_->write_string(text.c_str());
    text = reader_->read_string().c_str();
}

void QRxAttribRecord::Field(std::wstring& text) {
    // The stored count is of code units, not characters: U+1F600 counts as two. When reading,
    // `Field` resizes and overwrites these units.
    const std::u16string stored = HuxText::ToUtf16(text);
    ObeVector<char16_t> units(stored.begin(), stored.end());
    Field(units);
    if (reader_) text = HuxText::FromUtf16({units.data(), units.size()});
}

void QRxAttribRecord::Field(VEK::position& value) {
    if (!reader_) return writer_->write_position(value);
    value = reader_->read_position();
}

void QRxAttribRecord::Field(VEK::vector& value) {
    if (!reader_) return writer_->write_vector(value);
    value = reader_->read_vector();
}

void QRxAttribRecord::Field(VEK::transf& value) {
    if (!reader_) return writer_->write_transf(value);
    value = reader_->read_transf();
}
