// Base of the drawing-object wrappers: owns one handle and deletes it when destroyed.
#pragma once
#include "platcore/geometry.h"
#include "platgui/gdi.h"

class CGdiObject {
public:
  HGDIOBJ m_hObject = nullptr;

  CGdiObject() = default;
  virtual ~CGdiObject();
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  operator HGDIOBJ() const { return m_hObject; }
  HGDIOBJ GetSafeHandle() const { return m_hObject; }

  // The wrapper of a handle: the object it is attached to, else a temporary wrapper that lives until the handle is
  // deleted or DeleteTempMap runs (the message loop's idle time).
  static CGdiObject* FromHandle(HGDIOBJ h);
  static void DeleteTempMap();

  BOOL Attach(HGDIOBJ h);
  HGDIOBJ Detach();
  BOOL DeleteObject();
  int GetObject(int count, LPVOID out) const;
  UINT GetObjectType() const;
  BOOL CreateStockObject(int index);
  BOOL UnrealizeObject();

  BOOL operator==(const CGdiObject& o) const { return m_hObject == o.m_hObject; }
  BOOL operator!=(const CGdiObject& o) const { return m_hObject != o.m_hObject; }

protected:
  // Replaces the held object by a new handle (the old one is deleted); FALSE when h is null.
  BOOL Take(HGDIOBJ h);
};
