/*
 * Runs scripts for the tests in Duktape, behind the framework's script interfaces. The registry
 * puts itself in place as the current component categories and hands out engines, and an engine
 * makes contexts once it is initialized. Each context owns one heap, in which framework objects
 * appear as wrapper objects and functions are kept under number handles. Values cross through
 * toVariant and pushValue, and calls from the framework go through callTop, which reports errors
 * and sets the time limit. Duktape throws by long jump, so the work with C++ objects sits in
 * member functions that return before anything is thrown.
 */
#include "tests/ui_description/engine/duktapescriptengine.h"

#include "base/fstring.h"

#include <duktape.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Raised when the registry makes an engine and lowered when its last reference goes.
std::int32_t engines = 0;
std::int32_t contexts = 0;
// Copied into each context as it is made, so a change does not reach contexts that already exist.
std::int32_t timeLimitMs = DuktapeScriptEngine::kDefaultLimitMs;

using Clock = std::chrono::steady_clock;

class DuktapeScriptContext;

// Hidden keys of the script objects made for the framework's objects.
#define OBJECT_KEY DUK_HIDDEN_SYMBOL("object")
// Unlike the object key, this one is set in the global stash, on the table of kept functions.
#define FUNCTIONS_KEY DUK_HIDDEN_SYMBOL("functions")

// Pairs the name property of a script error with the number reported for it. A name that is not in
// the table is reported as 1.
struct ErrorNames
{
    const char* name;
    std::int32_t number;
};
// Every error reaches the framework with a number of its kind.
constexpr ErrorNames kErrorNumbers[] = {{"Error", 1},          {"EvalError", 2},   {"RangeError", 3},
                                        {"ReferenceError", 4}, {"SyntaxError", 5}, {"TypeError", 6},
                                        {"URIError", 7}};

// Duktape does not allow its fatal handler to return, so the process ends here.
void fatal(void*, const char* message)
{
    std::fprintf(stderr, "duktape: fatal error: %s\n", message ? message : "");
    std::abort();
}

// One heap with everything defined in it. The context is counted by references, starting with one
// that belongs to whoever made it, and its address is the heap's user pointer, by which the static
// callbacks find their way back.
class DuktapeScriptContext final : public IScriptContext
{
public:
    explicit DuktapeScriptContext(std::int32_t limitMs)
        : heap(duk_create_heap(nullptr, nullptr, nullptr, this, fatal)), limitMs(limitMs)
    {
        ++contexts;
        // The table of kept functions must exist before the first keep. Scripts cannot reach the
        // stash, but the collector treats it as in use, so a function in the table stays alive
        // without any script variable holding it.
        duk_push_global_stash(heap);
        duk_push_object(heap);
        duk_put_prop_string(heap, -2, FUNCTIONS_KEY);
        duk_pop(heap);
    }
    ~DuktapeScriptContext()
    {
        // Runs the finalizers: every object scripts still see is released.
        duk_destroy_heap(heap);
        --contexts;
    }

    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        if (iid == FUnknown::iid)
        {
            addRef();
            *obj = this;
            return 0;
        }
        *obj = nullptr;
        return -1;
    }
    std::uint32_t addRef() override { return ++references; }
    std::uint32_t release() override
    {
        // The count is copied first because the member is gone after the delete.
        const std::uint32_t left = --references;
        if (left == 0)
            delete this;
        return left;
    }

    // Host and error handler are stored as bare pointers without a reference, so the caller has to
    // keep them alive for as long as the context may use them.
    void setHost(FUnknown* newHost) override { host = newHost; }
    FUnknown* getHost() override { return host; }
    void setErrorHandler(IScriptErrorHandler* handler) override { errorHandler = handler; }
    // The second argument is not used, and without a handler the message is dropped.
    void reportError(const char* text, std::int32_t) override
    {
        ScriptError error;
        error.text = text;
        error.sourceName = "host";
        if (errorHandler)
            errorHandler->reportError(nullptr, &error);
    }

    // Makes a global constructor for the class. One C function serves all classes and finds its
    // own through the magic number, the index in the class list: the third class defined gets 2.
    // Only the pointer is stored, so the info must outlive the context.
    void defineClass(const ScriptClassInfo* info) override
    {
        if (!info)
            return;
        classes.push_back(info);
        duk_push_global_object(heap);
        duk_push_c_function(heap, construct, DUK_VARARGS);
        duk_set_magic(heap, -1, static_cast<duk_int_t>(classes.size() - 1));
        duk_put_prop_string(heap, -2, info->name);
        duk_pop(heap);
    }
    // The wrapper takes over the caller's reference and releases it when it is finalized. A null
    // object defines the name as null.
    void defineObject(const char* name, IScriptObject* object) override
    {
        if (!name)
            return;
        duk_push_global_object(heap);
        if (object)
            pushObject(object, false);
        else
            duk_push_null(heap);
        duk_put_prop_string(heap, -2, name);
        duk_pop(heap);
    }
    // Works like defineClass, with the magic number as index into the host functions. The two
    // counts are not used: a script may pass any number of arguments, and the function sees them
    // all.
    void defineFunction(const char* name, ScriptHostFunction function, std::int32_t, std::int32_t) override
    {
        if (!name || !function)
            return;
        hostFunctions.push_back(function);
        duk_push_global_object(heap);
        duk_push_c_function(heap, callHost, DUK_VARARGS);
        duk_set_magic(heap, -1, static_cast<duk_int_t>(hostFunctions.size() - 1));
        duk_put_prop_string(heap, -2, name);
        duk_pop(heap);
    }

    std::int32_t compile(void** script, const char* text, std::int32_t length, std::int32_t,
                         const ScriptSourceInfo* info) override
    {
        *script = nullptr;
        const char* source = info && info->sourceName ? info->sourceName : "inline";
        // Compiling takes the file name off the stack and leaves one value, the function or the
        // error, so both ways out pop once.
        duk_push_string(heap, source);
        if (duk_pcompile_lstring_filename(heap, 0, text, static_cast<duk_size_t>(length)) != 0)
        {
            reportTopError(source);
            duk_pop(heap);
            return 1;
        }
        *script = keep(-1);
        duk_pop(heap);
        return 0;
    }

    // The compiled function stays in the table afterwards, so a script can run again until
    // releaseScript. An unknown handle returns 1 without a report to the error handler.
    std::int32_t run(void* script, FVariant* result) override
    {
        if (!pushKept(script))
            return 1;
        return callTop(0, result);
    }

    void releaseScript(void* script) override { forget(script); }

    // Pushes the function and then its arguments in order, the layout callTop expects. A missing
    // argument list or value array counts as no arguments.
    std::int32_t callFunction(std::int32_t, void* function, const ScriptArguments* arguments,
                              FVariant* result) override
    {
        if (!pushKept(function))
            return 1;
        const std::int32_t count = arguments && arguments->values ? arguments->count : 0;
        for (std::int32_t i = 0; i < count; ++i)
            pushValue(arguments->values[i]);
        return callTop(count, result);
    }

    // The step check: whether the running script passed its time.
    bool timedOut() const { return depth > 0 && Clock::now() > deadline; }

private:
    // Duktape hands callbacks only its own context, but the memory functions carry the user
    // pointer given to duk_create_heap, which is this object.
    static DuktapeScriptContext* of(duk_context* ctx)
    {
        duk_memory_functions functions;
        duk_get_memory_functions(ctx, &functions);
        return static_cast<DuktapeScriptContext*>(functions.udata);
    }

    // Calls the function below count arguments on the stack and pops it.
    std::int32_t callTop(std::int32_t count, FVariant* result)
    {
        // Only the outermost call sets the deadline. With a limit of 100 ms, a script that calls
        // the host after 80 ms, which then calls back into a script, leaves that inner call 20 ms
        // and not a new 100.
        if (depth++ == 0)
            deadline = Clock::now() + std::chrono::milliseconds(limitMs);
        // The protected call replaces the function and its arguments with one value, the result or
        // the error. It also returns here after a script error, so the depth is lowered on both
        // paths.
        const bool failed = duk_pcall(heap, count) != 0;
        --depth;
        if (failed)
            reportTopError(nullptr);
        else if (result)
            toVariant(-1, *result);
        duk_pop(heap);
        return failed ? 1 : 0;
    }

    // Reads the error on top of the stack and leaves it there for the caller to pop. A source name
    // passed in wins over the error's own file name.
    void reportTopError(const char* sourceName)
    {
        std::string name = "Error", message, file = sourceName ? sourceName : "";
        std::int32_t line = 0;
        if (duk_is_error(heap, -1))
        {
            duk_get_prop_string(heap, -1, "name");
            // The text belongs to Duktape and may go once the value is popped, so it is copied
            // into the string before that.
            name = duk_safe_to_string(heap, -1);
            duk_pop(heap);
            duk_get_prop_string(heap, -1, "message");
            message = duk_safe_to_string(heap, -1);
            duk_pop(heap);
            duk_get_prop_string(heap, -1, "lineNumber");
            line = static_cast<std::int32_t>(duk_get_int_default(heap, -1, 0));
            duk_pop(heap);
            duk_get_prop_string(heap, -1, "fileName");
            if (duk_is_string(heap, -1) && file.empty())
                file = duk_get_string(heap, -1);
            duk_pop(heap);
        }
        else
            message = duk_safe_to_string(heap, -1);
        ScriptError error;
        error.number = 1;
        for (const ErrorNames& known : kErrorNumbers)
            if (name == known.name)
                error.number = known.number;
        // The error points into the local strings, so its texts last only until this method
        // returns.
        error.text = message.c_str();
        error.sourceName = file.c_str();
        error.line = line;
        error.detail = name.c_str();
        if (errorHandler)
            errorHandler->reportError(nullptr, &error);
    }

    // ---- Kept functions (scripts and script functions), by handle ----
    void* keep(duk_idx_t index)
    {
        // A relative index such as -1 would mean the stash after the next push, so it is made
        // absolute first.
        const duk_idx_t absolute = duk_normalize_index(heap, index);
        // Keys start at 1, so a handle is not null, and they count upwards, so a forgotten handle
        // does not come to mean a later function.
        const std::uintptr_t key = nextKey++;
        duk_push_global_stash(heap);
        duk_get_prop_string(heap, -1, FUNCTIONS_KEY);
        duk_dup(heap, absolute);
        duk_put_prop_index(heap, -2, static_cast<duk_uarridx_t>(key));
        duk_pop_2(heap);
        // The handle is the key in the form of a pointer, not an address, and must never be
        // dereferenced.
        return reinterpret_cast<void*>(key);
    }
    // On true the function is on top of the stack; on false the stack is as it was before.
    bool pushKept(void* handle)
    {
        duk_push_global_stash(heap);
        duk_get_prop_string(heap, -1, FUNCTIONS_KEY);
        duk_get_prop_index(heap, -1, static_cast<duk_uarridx_t>(reinterpret_cast<std::uintptr_t>(handle)));
        // The stack holds stash, table and value. The first removal takes out the table and the
        // second the stash, leaving the value alone.
        duk_remove(heap, -2);
        duk_remove(heap, -2);
        if (duk_is_function(heap, -1))
            return true;
        duk_pop(heap);
        return false;
    }
    // Drops the table's hold, after which the engine may collect the function if no script refers
    // to it. A handle that is not in the table changes nothing.
    void forget(void* handle)
    {
        duk_push_global_stash(heap);
        duk_get_prop_string(heap, -1, FUNCTIONS_KEY);
        duk_del_prop_index(heap, -1, static_cast<duk_uarridx_t>(reinterpret_cast<std::uintptr_t>(handle)));
        duk_pop_2(heap);
    }

    // ---- Values ----
    void toVariant(duk_idx_t index, FVariant& out)
    {
        // Values without a branch below, such as undefined, null and booleans, leave the variant
        // cleared. A function gets a new handle each time it is converted.
        out.clear();
        if (duk_is_number(heap, index))
        {
            const double number = duk_get_number(heap, index);
            // Scripts have a single number type, so whole values are passed as integers: 3.0
            // becomes the integer 3, while 2.5 stays a float. The bound lies just below 2^53, up
            // to which a double holds every integer exactly; larger values, NaN and infinities go
            // as floats.
            if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 9.0e15)
                out.setInt(static_cast<std::int64_t>(number));
            else
                out.setFloat(number);
        }
        else if (duk_is_string(heap, index))
        {
            FVariant lent;
            lent.setString8(duk_get_string(heap, index));
            out = lent; // the copy owns its text
        }
        else if (duk_is_object(heap, index) && !duk_is_function(heap, index))
        {
            // A plain script object has no such key, so the pointer is null and the variant stays
            // empty.
            duk_get_prop_string(heap, index, OBJECT_KEY);
            auto* object = static_cast<IScriptObject*>(duk_get_pointer(heap, -1));
            duk_pop(heap);
            if (object)
                out.setObject(object);
        }
        else if (duk_is_function(heap, index))
            out.setFunction(keep(index));
    }

    // Pushes exactly one value in every case, undefined if nothing fits, so callers can count on
    // one result or argument for each variant.
    void pushValue(const FVariant& value)
    {
        const std::uint16_t type = value.getType();
        // Integers beyond 2^53 are rounded on the way through a double: 9007199254740993 arrives
        // as 9007199254740992.
        if (type & FVariant::kInteger)
            duk_push_number(heap, static_cast<double>(value.getInt64()));
        else if (type & FVariant::kFloat)
            duk_push_number(heap, value.getFloat());
        else if (type & FVariant::kString8)
            duk_push_string(heap, value.getString8() ? value.getString8() : "");
        else if (type & FVariant::kString16)
        {
            // Duktape takes its strings as UTF-8, which is code page 65001.
            String text(value.getString16() ? value.getString16() : u"");
            text.toMultiByte(65001);
            duk_push_string(heap, text.text8());
        }
        else if ((type & FVariant::kObject) && value.getObject())
        {
            // An object that does not offer the script interface reaches the script as undefined.
            IScriptObject* object = nullptr;
            if (value.getObject()->queryInterface(IScriptObject::iid, reinterpret_cast<void**>(&object)) == 0 &&
                object)
                pushObject(object, false); // the wrapper keeps the reference the query added
            else
                duk_push_undefined(heap);
        }
        else if (type & FVariant::kFunction)
        {
            if (!pushKept(value.getFunction()))
                duk_push_undefined(heap);
        }
        else
            duk_push_undefined(heap);
    }

    // A script object for the framework's object; it takes over one
    // reference (a new one with addReference) and releases it when the
    // engine collects it.
    void pushObject(IScriptObject* object, bool addReference)
    {
        if (addReference)
            object->addRef();
        // A new wrapper is made each time, so one framework object pushed twice gives two script
        // objects that are not equal under ===.
        duk_push_object(heap);
        duk_push_pointer(heap, object);
        duk_put_prop_string(heap, -2, OBJECT_KEY);
        // The finalizer is set before the class info is looked at, so the reference is also
        // released for an object without one.
        duk_push_c_function(heap, finalize, 1);
        duk_set_finalizer(heap, -2);
        const ScriptClassInfo* info = object->getClassInfo();
        if (!info)
            return;
        for (std::int32_t i = 0; i < info->propertyCount; ++i)
        {
            const ScriptPropertyInfo& property = info->properties[i];
            if (property.id == ScriptClassInfo::kNoEntry || !property.name || !*property.name)
                continue;
            // Name, getter and setter lie above the wrapper, which is therefore at -4, and
            // defining the property takes all three off. Both accessors carry the property's id as
            // their magic number.
            duk_push_string(heap, property.name);
            duk_push_c_function(heap, getProperty, 0);
            duk_set_magic(heap, -1, property.id);
            duk_push_c_function(heap, setProperty, 1);
            duk_set_magic(heap, -1, property.id);
            duk_def_prop(heap, -4, DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_HAVE_SETTER | DUK_DEFPROP_SET_ENUMERABLE);
        }
        for (std::int32_t i = 0; i < info->methodCount; ++i)
        {
            const ScriptMethodInfo& method = info->methods[i];
            if (method.id == ScriptClassInfo::kNoEntry || !method.name || !*method.name)
                continue;
            duk_push_c_function(heap, invoke, DUK_VARARGS);
            duk_set_magic(heap, -1, method.id);
            duk_put_prop_string(heap, -2, method.name);
        }
    }

    // Gives null when the function was called on an object that is not a wrapper, or on one whose
    // finalizer has already run.
    static IScriptObject* thisObject(duk_context* ctx)
    {
        duk_push_this(ctx);
        duk_get_prop_string(ctx, -1, OBJECT_KEY);
        auto* object = static_cast<IScriptObject*>(duk_get_pointer(ctx, -1));
        duk_pop_2(ctx);
        return object;
    }

    // Throws a TypeError that names the script line that made the call (an
    // error made here would name this file).
    static void throwAtCaller(duk_context* ctx, const char* message)
    {
        duk_push_error_object(ctx, DUK_ERR_TYPE_ERROR, "%s", message);
        // Level -1 is the C function now running and -2 is its caller. If there is no such entry
        // the result is undefined, and the error keeps its own position.
        duk_inspect_callstack_entry(ctx, -2);
        if (duk_is_object(ctx, -1))
        {
            duk_get_prop_string(ctx, -1, "lineNumber");
            duk_push_string(ctx, "lineNumber");
            // Moves the key below its value, the order duk_def_prop needs. Above the error then
            // lie the entry, the key and the value, which puts the error at -4; in the second
            // round the function lies there too, so it is at -5.
            duk_insert(ctx, -2);
            duk_def_prop(ctx, -4, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_FORCE);
            duk_get_prop_string(ctx, -1, "function");
            duk_get_prop_string(ctx, -1, "fileName");
            duk_push_string(ctx, "fileName");
            duk_insert(ctx, -2);
            duk_def_prop(ctx, -5, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_FORCE);
            duk_pop(ctx);
        }
        duk_pop(ctx);
        duk_throw(ctx);
    }

    // The C functions below return what they push, or -1 with a message:
    // the error is thrown only after every C++ object of the call is gone
    // (the engine leaves a function by a long jump).
    static duk_ret_t finalize(duk_context* ctx)
    {
        duk_get_prop_string(ctx, 0, OBJECT_KEY);
        auto* object = static_cast<IScriptObject*>(duk_get_pointer(ctx, -1));
        duk_pop(ctx);
        // The pointer is cleared before the release, so if the finalizer runs again or a method is
        // still called on the wrapper, no object is found and the reference is not given back
        // twice.
        duk_push_pointer(ctx, nullptr);
        duk_put_prop_string(ctx, 0, OBJECT_KEY);
        if (object)
            object->release();
        return 0;
    }

    // Returning 0 gives the script undefined, both for a foreign object and for a property the
    // object does not handle.
    static duk_ret_t getProperty(duk_context* ctx)
    {
        IScriptObject* object = thisObject(ctx);
        if (!object)
            return 0;
        const bool handled = of(ctx)->readProperty(object, static_cast<std::int8_t>(duk_get_current_magic(ctx)));
        return handled ? 1 : 0;
    }
    bool readProperty(IScriptObject* object, std::int8_t id)
    {
        FVariant value;
        if (object->getProperty(id, &value) != 0)
            return false;
        pushValue(value);
        return true;
    }

    // The new value is the only argument, at index 0. The script gets no error when the object
    // does not accept it.
    static duk_ret_t setProperty(duk_context* ctx)
    {
        IScriptObject* object = thisObject(ctx);
        if (object)
            of(ctx)->writeProperty(object, static_cast<std::int8_t>(duk_get_current_magic(ctx)));
        return 0;
    }
    void writeProperty(IScriptObject* object, std::int8_t id)
    {
        FVariant value;
        toVariant(0, value);
        object->setProperty(id, &value);
    }

    static duk_ret_t invoke(duk_context* ctx)
    {
        // A plain array needs no destructor, so the long jump may pass over it. A longer message
        // is cut to 159 characters.
        char message[160] = "";
        IScriptObject* object = thisObject(ctx);
        const duk_ret_t pushed =
            object ? of(ctx)->callMethod(object, static_cast<std::int8_t>(duk_get_current_magic(ctx)), message,
                                         sizeof message)
                   : -1;
        // The message is still empty when no object was found, since callMethod did not run.
        if (pushed < 0)
            throwAtCaller(ctx, message[0] ? message : "not an object of the program");
        return pushed;
    }
    duk_ret_t callMethod(IScriptObject* object, std::int8_t id, char* message, std::size_t size)
    {
        // On entry the stack holds just the arguments, so its height is their count. The vector
        // owns the converted values, and the argument list only points at them for the length of
        // the call.
        std::vector<FVariant> values(static_cast<std::size_t>(duk_get_top(heap)));
        for (std::size_t i = 0; i < values.size(); ++i)
            toVariant(static_cast<duk_idx_t>(i), values[i]);
        ScriptArguments arguments;
        arguments.count = static_cast<std::int32_t>(values.size());
        arguments.values = values.data();
        arguments.context = this;
        FVariant result;
        if (object->invoke(id, &arguments, &result) != 0)
        {
            const ScriptClassInfo* info = object->getClassInfo();
            // The name is looked up by id for the message alone, and stays a question mark if the
            // class info does not list the id.
            const char* methodName = "?";
            for (std::int32_t i = 0; info && i < info->methodCount; ++i)
                if (info->methods[i].id == id)
                    methodName = info->methods[i].name;
            std::snprintf(message, size, "%s.%s: not handled with these arguments", info ? info->name : "?",
                          methodName);
            return -1;
        }
        pushValue(result);
        return 1;
    }

    // An object returned from a constructor takes the place of the one the engine made for new, so
    // the script receives the wrapper.
    static duk_ret_t construct(duk_context* ctx)
    {
        char message[160] = "";
        const duk_ret_t pushed = of(ctx)->makeObject(static_cast<std::size_t>(duk_get_current_magic(ctx)), message,
                                                     sizeof message);
        if (pushed < 0)
            throwAtCaller(ctx, message);
        return pushed;
    }
    duk_ret_t makeObject(std::size_t index, char* message, std::size_t size)
    {
        // An index outside the list, a class without a create function and a create that returns
        // null all end in the same error.
        const ScriptClassInfo* info = index < classes.size() ? classes[index] : nullptr;
        std::vector<FVariant> values(static_cast<std::size_t>(duk_get_top(heap)));
        for (std::size_t i = 0; i < values.size(); ++i)
            toVariant(static_cast<duk_idx_t>(i), values[i]);
        ScriptArguments arguments;
        arguments.count = static_cast<std::int32_t>(values.size());
        arguments.values = values.data();
        arguments.context = this;
        IScriptObject* object = info && info->create ? info->create(&arguments) : nullptr;
        if (!object)
        {
            std::snprintf(message, size, "%s: cannot be made with these arguments", info ? info->name : "?");
            return -1;
        }
        // The reference that came with the new object passes to the wrapper, so none is added.
        pushObject(object, false);
        return 1;
    }

    // A failing host function becomes an ordinary Error with a fixed text, which a script can
    // catch. duk_error does not return; it is written as a return value only to fit the signature.
    static duk_ret_t callHost(duk_context* ctx)
    {
        const duk_ret_t pushed = of(ctx)->callHostFunction(static_cast<std::size_t>(duk_get_current_magic(ctx)));
        if (pushed < 0)
            return duk_error(ctx, DUK_ERR_ERROR, "host function failed");
        return pushed;
    }
    duk_ret_t callHostFunction(std::size_t index)
    {
        if (index >= hostFunctions.size())
            return -1;
        std::vector<FVariant> values(static_cast<std::size_t>(duk_get_top(heap)));
        for (std::size_t i = 0; i < values.size(); ++i)
            toVariant(static_cast<duk_idx_t>(i), values[i]);
        ScriptArguments arguments;
        arguments.count = static_cast<std::int32_t>(values.size());
        arguments.values = values.data();
        arguments.context = this;
        FVariant result;
        if (hostFunctions[index](&arguments, &result) != 0)
            return -1;
        pushValue(result);
        return 1;
    }

    duk_context* heap;
    std::atomic<std::uint32_t> references{1};
    FUnknown* host = nullptr;
    IScriptErrorHandler* errorHandler = nullptr;
    // Entries are only ever appended, here and in the host functions, because the magic numbers of
    // functions already made are indexes into these lists.
    std::vector<const ScriptClassInfo*> classes;
    std::vector<ScriptHostFunction> hostFunctions;
    std::uintptr_t nextKey = 1;
    std::int32_t limitMs;
    // Counts the calls from the framework now under way, nested ones included.
    std::int32_t depth = 0;
    // Has no meaning until the first call sets it, which is why timedOut looks at the depth first.
    Clock::time_point deadline;
};
} // namespace

// The argument is the heap's user pointer, so a heap made without one has no limit. C linkage lets
// Duktape's C code call it by this name.
extern "C" int duktapeTimeoutCheck(void* udata)
{
    return udata && static_cast<DuktapeScriptContext*>(udata)->timedOut() ? 1 : 0;
}

void setDuktapeTimeLimit(std::int32_t milliseconds)
{
    timeLimitMs = milliseconds;
}

std::int32_t DuktapeScriptEngine::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IScriptEngine::iid || iid == FUnknown::iid)
    {
        addRef();
        *obj = static_cast<IScriptEngine*>(this);
        return 0;
    }
    *obj = nullptr;
    return -1;
}

// The count falls here and not in a destructor, matching the rise in createByIndex.
std::uint32_t DuktapeScriptEngine::release()
{
    const std::uint32_t left = --references;
    if (left == 0)
    {
        --engines;
        delete this;
    }
    return left;
}

std::int32_t DuktapeScriptEngine::initialize(FUnknown*)
{
    initialized = true;
    return 0;
}

// Fails with 1 until initialize has been called, leaving the caller's pointer as it was. The new
// context's first reference belongs to the caller.
std::int32_t DuktapeScriptEngine::createContext(IScriptContext** context, std::int32_t)
{
    if (!context || !initialized)
        return 1;
    *context = new DuktapeScriptContext(timeLimitMs);
    return 0;
}

std::int32_t DuktapeScriptEngine::livingEngines()
{
    return engines;
}

// The number of contexts that exist now: it falls again when one is destroyed.
std::int32_t DuktapeScriptEngine::madeContexts()
{
    return contexts;
}

// The former registry is remembered before this one takes its place and comes back in the
// destructor, so nested registries have to end in the reverse order of their making.
DuktapeScriptRegistry::DuktapeScriptRegistry(bool offer) : offerEngine(offer), previous(ComponentCategories::get())
{
    ComponentCategories::set(this);
}

DuktapeScriptRegistry::~DuktapeScriptRegistry()
{
    ComponentCategories::set(previous);
}

std::int32_t DuktapeScriptRegistry::countCategory(const char* category)
{
    return offerEngine && category && std::strcmp(category, "ScriptEngine") == 0 ? 1 : 0;
}

// A request for the script category is counted even if no engine is offered or the index is not 0,
// while other categories are not counted.
FUnknown* DuktapeScriptRegistry::createByIndex(const char* category, std::int32_t index)
{
    if (!category || std::strcmp(category, "ScriptEngine") != 0)
        return nullptr;
    ++requests;
    if (!offerEngine || index != 0)
        return nullptr;
    ++engines;
    return new DuktapeScriptEngine;
}

// The name is ignored, so any name gives the one engine there is.
FUnknown* DuktapeScriptRegistry::createByName(const char* category, const char*)
{
    return createByIndex(category, 0);
}
