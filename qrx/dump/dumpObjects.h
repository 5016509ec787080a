#pragma once

#include <string>
#include <vector>

#include "platform/obe/dump.h"
#include "qrx/session/handles.h"

class WbxXmlElement;

/// A kernel entity in the host's object dump: its line, and as children its attributes and its topology
/// lists as folders, and its owner where that is a body. It holds the entity's pointer only, so it must not
/// outlive the entity.
class QRxDumpQRxENTITYObj : public ObeTempDumpObj {
public:
    explicit QRxDumpQRxENTITYObj(const QRxENTITY& entity) : m_entity(entity) {}
    QRxDumpQRxENTITYObj(const QRxDumpQRxENTITYObj& other) : ObeTempDumpObj(), m_entity(other.m_entity) {}
    QRxDumpQRxENTITYObj& operator=(const QRxDumpQRxENTITYObj& other);
    ~QRxDumpQRxENTITYObj() override = default;

    QRxENTITY GetEnt() const { return m_entity; }

    void Dump_Name(std::vector<std::wstring>& names) override;
    /// Only the owned children, made anew on each call. The visualiser's document is written and removed
    /// again, and the children are read from the document as it was made, never from the file.
    void Dump_Children(ChildrenType type, std::wstring& title, std::vector<IDumpObj*>& children) override;

protected:
    /// A new dump object for an item of the document that names an attribute, a coedge, edge, face, body,
    /// loop or vertex; null for any other item.
    IDumpObj* GetDumpEntOf(const WbxXmlElement& item) const;

private:
    QRxENTITY m_entity;
};

/// A kernel attribute in the host's object dump: its line, and the kernel's print of it as "Content".
class QRxDumpQRxATTRIBObj : public ObeTempDumpObj {
public:
    explicit QRxDumpQRxATTRIBObj(const QRxATTRIB& attrib) : m_attrib(attrib) {}
    QRxDumpQRxATTRIBObj(const QRxDumpQRxATTRIBObj& other) : ObeTempDumpObj(), m_attrib(other.m_attrib) {}
    QRxDumpQRxATTRIBObj& operator=(const QRxDumpQRxATTRIBObj& other);
    ~QRxDumpQRxATTRIBObj() override = default;

    void Dump_Name(std::vector<std::wstring>& names) override;
    /// The print leaves out the lines that name the rollback pointer, the attribute list, the owner and the
    /// neighbouring attributes. It goes through "C:/Temp/VSDump.txt", which keeps it.
    void Dump_Attributes(ObeDumpAttrs& attributes) override;

private:
    QRxATTRIB m_attrib;
};
