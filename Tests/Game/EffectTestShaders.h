// Test shaders for the sprite effects: each declares every property any effect writes (floats default to -7, so an
// unwritten one shows), over the one-pass shader layout the material tests load.
#pragma once
#include <string>
#include <vector>

#include "Game/Effects/SpriteEffectNames.h"
#include "Game/Effects/SpriteEffectOverrideNames.h"
#include "Game/Effects/SpriteEffectPushNames.h"
#include "Game/Effects/SpriteEffectReleaseNames.h"
#include "Game/Effects/SpriteEffectSamplingNames.h"
#include "Game/Effects/SpriteEffectTemplate.h"
#include "Tests/Support/Shaders/MaterialTestShaders.h"

namespace GameTests::EffectShaders {

namespace Names = Game::Effects::Names;

// Every property any of the effects writes: the test shaders declare them all, so each write can be read back.
struct DeclaredProperty { Names::PropertyName (*name)(); bool colour; };
// The table keeps the name functions and not their results, so it holds no managed string between
// calls. An entry's position here is also its position in the shader's property list. An effect
// that writes a new property needs an entry here before a test can read the value back, with the
// flag set for a colour and clear for a float.
inline const std::vector<DeclaredProperty>& AllProperties()
{
    // Built on the first call and shared by the including files, since the function is inline. The
    // reference handed out stays valid for the rest of the run.
    static const std::vector<DeclaredProperty> all = {
        {&Names::Fade, false}, {&Names::Shadow, false}, {&Names::BlendOp, false}, {&Names::BlendSrc, false},
        {&Names::BlendDst, false}, {&Names::FloatA, false}, {&Names::FloatB, false}, {&Names::FloatC, false},
        {&Names::FloatD, false}, {&Names::SharedColour, true}, {&Names::Colour1, true}, {&Names::Colour2, true},
        {&Names::Colour3, true}, {&Names::Colour4, true}, {&Names::Fx03Value1, false}, {&Names::Fx04Value1, false},
        {&Names::Fx07Value1, false}, {&Names::Fx07Value2, false}, {&Names::Fx08Value1, false},
        {&Names::Fx09Value1, false}, {&Names::Fx09Value2, false}, {&Names::Fx09Value3, false},
        {&Names::Fx09Value4, false}, {&Names::Fx11Value1, false}, {&Names::Fx11Value2, false},
        {&Names::Fx11Value3, false}, {&Names::Fx12Value1, false}, {&Names::Fx12Value2, false},
        {&Names::Fx12Value3, false}, {&Names::Fx14Value1, false}, {&Names::Fx16Value1, false},
        {&Names::Fx16Value2, false}, {&Names::Fx16Value3, false}, {&Names::Fx16Value4, false},
        {&Names::Fx16Value5, false}, {&Names::Fx16Value6, false}, {&Names::Fx18Value1, false},
        {&Names::Fx18Value2, false}, {&Names::Fx18Value3, false}, {&Names::Fx18Value4, false},
        {&Names::Fx18Value5, false}, {&Names::Fx20Value1, false}, {&Names::Fx22Value5, false},
        {&Game::Effects::PushNames::EffectPropertyA, false}, {&Game::Effects::PushNames::EffectPropertyB, false},
        {&Game::Effects::PushNames::EffectPropertyL, false},
        {&Game::Effects::PushNames::EffectPropertyC, false}, {&Game::Effects::PushNames::EffectPropertyD, false},
        {&Game::Effects::PushNames::EffectPropertyE, false}, {&Game::Effects::PushNames::EffectPropertyF, false},
        {&Game::Effects::PushNames::EffectPropertyT, false}, {&Game::Effects::PushNames::Effect098PropertyA, false},
        {&Game::Effects::PushNames::Effect099PropertyA, false}, {&Game::Effects::PushNames::Effect099PropertyB, false},
        {&Game::Effects::PushNames::Effect099PropertyC, false}, {&Game::Effects::PushNames::Effect100PropertyA, false},
        {&Game::Effects::OverrideNames::EffectValueProperty, false}, {&Game::Effects::OverrideNames::RandomSeedProperty, false},
        {&Game::Effects::OverrideNames::Parameter2Property, false}, {&Game::Effects::OverrideNames::Parameter6Property, false},
        {&Game::Effects::OverrideNames::Parameter7Property, false}, {&Game::Effects::OverrideNames::Parameter8Property, false},
        {&Game::Effects::OverrideNames::Parameter18Property, false},
        {&Game::Effects::PushNames::EffectPropertyG, false}, {&Game::Effects::PushNames::EffectPropertyH, false},
        {&Game::Effects::PushNames::EffectPropertyI, false}, {&Game::Effects::PushNames::EffectPropertyJ, false},
        {&Game::Effects::PushNames::EffectPropertyM, false}, {&Game::Effects::PushNames::EffectPropertyN, false},
        {&Game::Effects::PushNames::EffectPropertyO, false}, {&Game::Effects::PushNames::EffectPropertyP, false},
        {&Game::Effects::PushNames::EffectPropertyQ, false}, {&Game::Effects::PushNames::EffectPropertyU, false},
        {&Game::Effects::PushNames::EffectPropertyV, false}, {&Game::Effects::PushNames::EffectPropertyZ, false},
        {&Game::Effects::PushNames::Effect095PropertyA, false}, {&Game::Effects::PushNames::Effect095PropertyB, false},
        {&Game::Effects::PushNames::Effect095PropertyC, false}, {&Game::Effects::PushNames::Effect095PropertyD, false},
        {&Game::Effects::PushNames::Effect095PropertyE, false}, {&Game::Effects::PushNames::Effect145PropertyA, false},
        {&Game::Effects::PushNames::Effect145PropertyB, false}, {&Game::Effects::PushNames::Effect148PropertyA, false},
        {&Game::Effects::PushNames::Effect148ColorPropertyA, true},
        {&Game::Effects::OverrideNames::Parameter19Property, false},
        {&Game::Effects::OverrideNames::Parameter20Property, false},
        {&Game::Effects::OverrideNames::Parameter21Property, false},
        {&Game::Effects::OverrideNames::Parameter22Property, false},
        {&Game::Effects::OverrideNames::Parameter23Property, false},
        {&Game::Effects::OverrideNames::Parameter24Property, false},
        {&Game::Effects::OverrideNames::Parameter34Property, false},
        {&Game::Effects::OverrideNames::Parameter35Property, false},
        {&Game::Effects::OverrideNames::Parameter36Property, false},
        {&Game::Effects::OverrideNames::Parameter37Property, false},
        {&Game::Effects::OverrideNames::FirstColorProperty, true}, {&Game::Effects::OverrideNames::SecondColorProperty, true},
        {&Game::Effects::SamplingNames::Parameter38Property, false}, {&Game::Effects::SamplingNames::Parameter39Property, false},
        {&Game::Effects::SamplingNames::Parameter40Property, false}, {&Game::Effects::PushNames::EffectPropertyK, false},
        {&Game::Effects::PushNames::EffectPropertyR, false}, {&Game::Effects::PushNames::EffectPropertyS, false},
        {&Game::Effects::PushNames::EffectPropertyY, false},
        {&Game::Effects::PushNames::EffectPropertyW, false}, {&Game::Effects::PushNames::EffectPropertyX, false},
        {&Game::Effects::ReleaseNames::Parameter41Property, false}, {&Game::Effects::ReleaseNames::EffectColorPropertyB, true},
    };
    return all;
}

// A shader of that name declaring every effect property: floats default to -7 so an unwritten one shows.
inline std::vector<uint8_t> EffectShaderBytes(const std::string& name)
{
    orvan::test::ProgramEntryDesc desc;
    desc.gpuProgramType = 4;
    // One source serves both stages, which the VERTEX and FRAGMENT macros pick apart. Both bodies
    // are empty because the tests look at material properties, not at pixels. The version
    // directive has to stay the very first line, as GLSL ES requires.
    desc.code = "#version 300 es\n#ifdef VERTEX\nvoid main(){}\n#endif\n#ifdef FRAGMENT\nvoid main(){}\n#endif\n";
    desc.sourceMap = 0x1;
    desc.channelBindings = {{0, 0}};
    desc.blocks = {orvan::test::ProgramEntryBlock{}};
    // One entry is packed, so index 0 is the one blob index the variant below can use.
    ShaderPackedPlatforms packed = orvan::test::PackShaderPlatforms({{9, {orvan::test::WriteProgramDataEntry(desc)}}});
    ShaderStoredForm form;
    // A reference into the stored form: what is filled in through it is what the writer at the end
    // receives.
    SerializedShader& parsed = form.parsedForm;
    parsed.name = name.c_str();
    const std::vector<DeclaredProperty>& all = AllProperties();
    // One slot more than the table, for the texture. With n table entries, 0 to n-1 hold those and
    // n holds the texture. The list gets its final size before references into it are taken,
    // because growing it later could leave them dangling.
    parsed.propInfo.props.resize(all.size() + 1);
    for (size_t i = 0; i < all.size(); ++i)
    {
        SerializedProperty& p = parsed.propInfo.props[i];
        // The name function runs here, so managed strings must already be usable when a test asks
        // for the shader bytes.
        p.name = all[i].name()->ToUtf8().c_str();
        // The type must agree with the defaults filled in below: 0 for a colour, 2 for a float.
        // The texture after the loop gets 4.
        p.type = all[i].colour ? 0 : 2;
        // Fills the whole default array, so a colour starts as 1, 1, 1, 1 and a float as -7. A
        // test that wants to see a colour being written should therefore write something other
        // than white.
        for (float& v : p.defValue)
            v = all[i].colour ? 1.0f : -7.0f;
    }
    // The texture comes after the table's entries, so it does not shift the index of any of them.
    SerializedProperty& texture = parsed.propInfo.props[all.size()];
    texture.name = Names::EffectTexture()->ToUtf8().c_str();
    texture.type = 4;
    texture.defTexture.defaultName = "white";
    texture.defTexture.texDim = 2;
    parsed.subShaders.resize(1);
    parsed.subShaders[0].passes.resize(1);
    SerializedPass& pass = parsed.subShaders[0].passes[0];
    pass.state = orvan::test::MakeSpriteRenderState();
    // 0x6 is binary 110, so bits 1 and 2 are set. They stand for the two program slots filled
    // below, and the mask has to change together with them.
    pass.programMask = 0x6;
    SerializedSubProgram variant;
    // Both stages share this variant, since the single packed source contains the two of them.
    variant.blobIndex = 0;
    // Repeats the program type given to the packed entry above; the two describe the same program
    // and must stay equal.
    variant.gpuProgramType = 4;
    pass.programs[1].subPrograms.push_back(variant);
    pass.programs[2].subPrograms.push_back(variant);
    // The name is given twice, in the parsed form and to the writer, and both come from the same
    // argument so that they agree.
    return orvan::test::WriteStoredShader(name, form, packed);
}

// The material test shaders' scope, which starts and ends the engine's property names: the effect writers forget
// the ids they remembered at both ends.
struct EffectMaterialShaderScope : orvan::test::MaterialShaderScope {
    // The base constructor has already run here, so the ids are dropped once the new set of
    // property names has begun. An id kept from an earlier scope could belong to a different
    // property in this one.
    EffectMaterialShaderScope() { Game::Effects::ForgetEffectPropertyIds(); }
    // This body runs before the base destructor, so the remembered ids are gone before the names
    // they stand for are ended.
    ~EffectMaterialShaderScope() { Game::Effects::ForgetEffectPropertyIds(); }
    // A copy would end the same scope a second time when it is destroyed, so copying is ruled out.
    EffectMaterialShaderScope(const EffectMaterialShaderScope&) = delete;
    EffectMaterialShaderScope& operator=(const EffectMaterialShaderScope&) = delete;
};

}  // namespace GameTests::EffectShaders
