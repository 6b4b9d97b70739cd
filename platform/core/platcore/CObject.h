// Run-time class information and creation of objects by class name.
#pragma once
#include "wintypes.h"

// Gives classes a run-time description that supports type tests and creation by name. The DECLARE
// macros add a static CRuntimeClass and its accessors to a class, and the IMPLEMENT macros define
// them and register the description at start-up. Each description reaches its base through a
// function pointer, which is the chain that type tests rely on.
class CObject;

struct CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;
  // DYNCREATE and SERIAL classes put their static CreateObject here; IMPLEMENT_DYNAMIC puts null.
  CObject* (*m_pfnCreateObject)();      // null for classes that cannot be created by name
  CRuntimeClass* (*m_pfnGetBaseClass)();  // null for CObject
  CRuntimeClass* m_pNextClass;          // the list of registered classes

  CObject* CreateObject() const;
  BOOL IsDerivedFrom(const CRuntimeClass* base) const;
  // A null result marks the end of the base chain.
  CRuntimeClass* GetBaseClass() const { return m_pfnGetBaseClass ? m_pfnGetBaseClass() : nullptr; }

  static CRuntimeClass* FromName(LPCSTR className);
  static CObject* CreateObject(LPCSTR className);  // null when unknown or not creatable
};

namespace plat {
// Adds a class to the list searched by name (done by the IMPLEMENT_* macros at start-up).
struct ClassRegistrar {
  explicit ClassRegistrar(CRuntimeClass* c);
};
}  // namespace plat

class CObject {
public:
  virtual ~CObject() = default;
  // Virtual, so it describes the object's actual class, while the static GetThisClass describes
  // the class it is named on.
  virtual CRuntimeClass* GetRuntimeClass() const;
  BOOL IsKindOf(const CRuntimeClass* c) const;
  static CRuntimeClass classCObject;
  static CRuntimeClass* GetThisClass() { return &classCObject; }

protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

// The macro leaves the access at public, so members after it need their own access specifier.
#define DECLARE_DYNAMIC(class_name)             \
public:                                         \
  static CRuntimeClass class##class_name;       \
  static CRuntimeClass* GetThisClass();         \
  virtual CRuntimeClass* GetRuntimeClass() const;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

// Declares the same members as DECLARE_DYNCREATE; serial classes differ only in the schema number
// given to IMPLEMENT_SERIAL.
#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

// The initialiser follows the field order of CRuntimeClass, so changing that struct means changing
// this list; the last null is m_pNextClass. Use it in one source file per class, since it defines
// static members.
#define PLAT_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, pfnNew)                              \
  CRuntimeClass class_name::class##class_name = {#class_name, (int)sizeof(class_name), schema, pfnNew,         \
                                                 &base_class_name::GetThisClass, nullptr};                     \
  CRuntimeClass* class_name::GetThisClass() { return &class_name::class##class_name; }                         \
  CRuntimeClass* class_name::GetRuntimeClass() const { return &class_name::class##class_name; }                \
  static const plat::ClassRegistrar plat_register_##class_name(&class_name::class##class_name);

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  PLAT_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

// CreateObject uses plain new, so the class needs a default constructor and the caller owns the
// result.
#define IMPLEMENT_DYNCREATE(class_name, base_class_name)       \
  CObject* class_name::CreateObject() { return new class_name; } \
  PLAT_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, schema)  \
  CObject* class_name::CreateObject() { return new class_name; } \
  PLAT_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, class_name::CreateObject)

// Gives null for a null pointer or an object of another class. T needs its own DECLARE macro:
// otherwise RUNTIME_CLASS finds the inherited description and the test passes for any object of
// that base.
template <class T>
T* plat_dynamic_downcast(CObject* p) {
  return p && p->IsKindOf(RUNTIME_CLASS(T)) ? static_cast<T*>(p) : nullptr;
}
#define DYNAMIC_DOWNCAST(class_name, object) plat_dynamic_downcast<class_name>(object)
// Does no check at run time; the caller must already know the class.
#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name*>(object))
